// The grade and counts of a rendered review: the article-details dialog, the
// status bar's word count and the short summary for screen readers.
// Every figure goes into the page as plain text.
import { byId, elementIds, setText } from '../common/dom.js';
import { page } from '../common/page-state.js';
import { analysis, currentNotes } from './review-state.js';
import {
  announcementText, countProseWords, detailFigures, gradeLines, meterLabel, meterPlacement,
  readingTimeText, sentenceCountText, targetGrade, versionText, wordCountText,
} from './score-texts.js';

export { countProseWords };

export const ANNOUNCE_DELAY_MS = 800;

export const score = {
  // The article's word count in the status bar: the last render's, or the
  // loaded text's own count until the first render.
  lastTotalWords: 0,
  announceTimer: null,
};

function setMeter(value, target) {
  const meter = byId("gradeMeter");
  const label = byId("gradeMeterLbl");
  if (value === null) {
    meter.hidden = true;
    label.hidden = true;
    return;
  }
  const { fillPercent, targetPercent } = meterPlacement(value, target);
  byId("gradeFill").style.width = `${fillPercent}%`;
  byId("gradeTarget").style.left = `calc(${targetPercent}% - 1px)`;
  label.textContent = meterLabel(target);
  meter.hidden = false;
  label.hidden = false;
}

function renderFigures(result) {
  const list = byId("detailsList");
  list.replaceChildren();
  for (const [term, value] of detailFigures(result)) {
    const dt = document.createElement('dt');
    dt.textContent = term;
    const dd = document.createElement('dd');
    dd.textContent = value;
    list.append(dt, dd);
  }
}

export function renderScore(result) {
  const metrics = result.metrics || {};
  const target = targetGrade(result.config);
  score.lastTotalWords = metrics.totalWords || 0;
  updateWordCountDisplay();
  byId("statusSent").textContent = sentenceCountText(metrics.proseSentences);
  byId("statusTime").textContent = readingTimeText(metrics.readingTime);
  const lines = gradeLines(metrics, target);
  const main = byId("gradeMain");
  main.textContent = lines.main;
  // A stale tooltip would explain a grade that is no longer shown.
  if (lines.tooltip === null) main.removeAttribute('title');
  else main.title = lines.tooltip;
  byId("gradeSub").textContent = lines.sub;
  byId("statusGrade").textContent = lines.status;
  setMeter(lines.meterValue, target);
  renderFigures(result);
  byId("versionLine").textContent = versionText(result);
}

const SCORE_TEXT_IDS = elementIds("gradeMain", "gradeSub", "statusGrade", "statusSent", "statusTime", "detailsList", "versionLine");

// A failed review shows no figures until the next render.
export function clearScore() {
  cancelAnnouncement();
  for (const id of SCORE_TEXT_IDS) byId(id).textContent = '';
  byId("gradeMain").removeAttribute('title');
  setMeter(null);
}

export function updateWordCountDisplay() {
  const editor = byId("editor");
  const from = editor.selectionStart;
  const to = editor.selectionEnd;
  const selected = !page.previewOpen && to > from ? countProseWords(editor.value.slice(from, to)) : null;
  // On every keyup: the count keeps its text node (see setText).
  setText(byId("statusWords"), wordCountText(score.lastTotalWords, selected));
}

// Until the loaded article's first render, its own text gives the count.
export function showLoadedWordCount(text) {
  score.lastTotalWords = countProseWords(text);
  updateWordCountDisplay();
}

export function announceStatus() {
  const result = analysis.lastAnalysis;
  if (!result || result.textRevision !== analysis.currentRev || analysis.analysisFailureRev === result.textRevision) return;
  if (page.prefs.review !== 'review' || page.previewOpen) return;
  byId("srStatus").textContent = announcementText(result.metrics, currentNotes().length);
}

export function cancelAnnouncement() {
  clearTimeout(score.announceTimer);
  score.announceTimer = null;
}

// Every render restarts the wait, so only a settled review is read out.
export function scheduleAnnouncement() {
  cancelAnnouncement();
  score.announceTimer = setTimeout(() => {
    score.announceTimer = null;
    announceStatus();
  }, ANNOUNCE_DELAY_MS);
}
