// When an analysis pass runs and where: in the analysis worker, or on the
// page's main thread after 2,000 ms of silence or once the worker failed.
// Every pass belongs to a text revision; an answer for any revision but the
// current one is dropped, so the review never shows notes for old text.
import { analysisPass } from '../../analysis-worker/analysis-pass.js';
import { wholeReply } from '../../analysis-worker/reply-lists.js';
import { reportError, reportWarning } from '../common/page-errors.js';
import { byId, setText } from '../common/dom.js';
import { pageEngine } from '../common/engine.js';
import { page } from '../common/page-state.js';
import { announce } from '../common/page-cycle.js';
import { disableNoteControls, focusWithin, notePlace, refreshCoverage, renderIssues, returnToPlace, showReviewUnavailable } from './inspector.js';
import { analysis, inspector } from './review-state.js';
import { buildAnalyzeRequest, buildProofreadRequest } from './overrides.js';
import { mergeProofreading } from './proofreading-merge.js';
import { clearOutline, outlineBusy, renderOutline } from './outline.js';
import { cancelAnnouncement, clearScore, renderScore, scheduleAnnouncement } from './score.js';

export const ANALYSIS_DELAY_MS = 150;
export const WORKER_SILENCE_MS = 2000;
export const LARGE_DOCUMENT_UNITS = 100000;

export { analysis };

const editorText = () => byId("editor").value;
const live = (rev) => rev === analysis.currentRev && analysis.analysisFailureRev !== rev;

function setProofreadingStatus(text) {
  setText(byId("proofreadingStatus"), text);
}

function buildRequest(revision) {
  return buildAnalyzeRequest({ text: editorText(), article: page.state, prefs: page.prefs, revision });
}

// The worker's last result as received, before the inspector adds its own
// fields: the worker leaves out of a reply the notes and sentences this one
// already holds.
let lastReply = null;

// Every successful reply is made whole and kept, the dropped ones too: the
// next may build on it.
function wholeResult(reply) {
  if (!reply.ok) return null;
  try {
    lastReply = wholeReply(reply.result, lastReply);
  } catch (error) {
    reportError('review: the analysis worker\'s reply', error);
    lastReply = null;
    return null;
  }
  return lastReply;
}

// The inspector's own copy of the notes: it marks them and changes their
// fixes, and the kept reply must stay as it came.
const ownNote = (note) => (note.fix ? { ...note, fix: { ...note.fix } } : { ...note });
const ownNotes = (notes) => (Array.isArray(notes) ? notes.map(ownNote) : notes);
const forInspector = (result) => ({
  ...result,
  issues: ownNotes(result.issues),
  structure: result.structure && { ...result.structure, issues: ownNotes(result.structure.issues) },
});

function onWorkerReply(event) {
  const reply = (event && event.data) || {};
  const result = wholeResult(reply);
  if (reply.rev !== analysis.lastWorkerRev || reply.rev !== analysis.currentRev) return;
  if (analysis.analysisFailureRev === reply.rev) return;
  if (!result) {
    // The engine's own error, as the worker passed it on.
    if (!reply.ok) reportError('review: analysis in the worker', { message: reply.error, stack: reply.stack });
    failAnalysis(reply.rev);
    return;
  }
  try {
    receiveAnalysis(forInspector(result));
  } catch (error) {
    reportError('review: rendering the analysis', error);
    failAnalysis(reply.rev);
  }
}

function onWorkerError(event) {
  reportWarning('review: the analysis worker stopped; the page analyses instead', event);
  analysis.workerOK = false;
  // Only the current request's failure is re-run; an older one never fails newer writing.
  if (live(analysis.lastWorkerRev)) analyzeMainThread();
}

export function startWorker() {
  const source = globalThis.QuorvelWorkerSrc;
  if (typeof Worker !== 'function' || typeof Blob !== 'function' || typeof source !== 'string') return;
  try {
    const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    analysis.worker = new Worker(url);
    analysis.worker.addEventListener('message', onWorkerReply);
    analysis.worker.addEventListener('error', onWorkerError);
    analysis.workerOK = true;
  } catch (error) {
    reportWarning('review: the analysis worker could not start; the page analyses instead', error);
    analysis.worker = null;
    analysis.workerOK = false;
  }
}

export function cancelScheduledAnalysis() {
  clearTimeout(analysis.debounceTimer);
  analysis.debounceTimer = null;
}

export function scheduleAnalysis() {
  if (page.composing) return;
  cancelScheduledAnalysis();
  analysis.debounceTimer = setTimeout(runAnalysis, ANALYSIS_DELAY_MS);
}

export function invalidateAnalysis() {
  analysis.currentRev += 1;
  analysis.lastAnalysis = null;
  byId("issues").setAttribute('aria-busy', 'true');
  disableNoteControls();
  setProofreadingStatus(page.prefs.spelling || page.prefs.grammar
    ? 'Review will update after this edit.'
    : 'Spelling and grammar checks are off.');
  outlineBusy(true);
}

// Loading another article: nothing computed for the previous text may render.
export function resetForLoadedText() {
  cancelScheduledAnalysis();
  analysis.currentRev += 1;
  analysis.lastAnalysis = null;
}

export function updateLargeDocNotice() {
  const notice = byId("docNotice");
  if (editorText().length > LARGE_DOCUMENT_UNITS) {
    notice.textContent = 'Large document: analysis may lag behind typing. Typing itself stays responsive; Copy and Download always work.';
    notice.hidden = false;
  } else {
    notice.hidden = true;
    notice.textContent = '';
  }
}

export function runAnalysis() {
  analysis.currentRev += 1;
  const rev = analysis.currentRev;
  updateLargeDocNotice();
  const request = buildRequest(rev);
  if (!analysis.workerOK) {
    analyzeMainThread(request, rev);
    return;
  }
  analysis.lastWorkerRev = rev;
  try {
    analysis.worker.postMessage({ ...request, replyBase: lastReply ? lastReply.textRevision : null });
  } catch (error) {
    reportWarning('review: the analysis worker took no request; the page analyses instead', error);
    analysis.workerOK = false;
    analyzeMainThread(request, rev);
  }
  setTimeout(() => {
    if (!live(rev)) return;
    if (analysis.lastAnalysis && analysis.lastAnalysis.textRevision >= rev) return;
    // Its engine result already came and waits for proofreading.
    if (analysis.proofreadingRequestRev === rev) return;
    analyzeMainThread(request, rev);
  }, WORKER_SILENCE_MS);
}

export function analyzeMainThread(request, revision) {
  const rev = revision === undefined ? analysis.currentRev : revision;
  if (!live(rev)) return;
  try {
    const result = analysisPass(pageEngine(), request || buildRequest(rev));
    if (rev === analysis.currentRev) receiveAnalysis(result);
  } catch (error) {
    reportError('review: analysis on the page', error);
    failAnalysis(rev);
  }
}

function checkLabel(prefs) {
  if (prefs.spelling && prefs.grammar) return 'Spelling and grammar';
  return prefs.spelling ? 'Spelling' : 'Grammar';
}

const UNAVAILABLE = 'Spelling and grammar are unavailable in this build.';

// A client whose worker could not be created at all counts as missing.
const proofreaderMissing = () => !globalThis.QuorvelProofreader || globalThis.QuorvelProofreader.available === false;

function proofreadingSkip(result) {
  if (proofreaderMissing()) return UNAVAILABLE;
  if (!page.prefs.spelling && !page.prefs.grammar) return 'Spelling and grammar checks are off.';
  const language = result.metrics && result.metrics.language;
  if (language && language.englishLikely === false) return 'English spelling and grammar checks are paused for this text.';
  return '';
}

const CHECK_FAILED = 'Offline spelling and grammar could not run. Edit the article to retry, or turn these checks off in Settings.';

// The check's outcome changes only the status line of a result already on
// screen; the coverage line repeats that line, so it follows.
function settleProofreadingStatus(rev, text) {
  setProofreadingStatus(text);
  if (analysis.lastAnalysis && analysis.lastAnalysis.textRevision === rev) refreshCoverage(analysis.lastAnalysis);
}

function askProofreader(request) {
  try {
    return Promise.resolve(globalThis.QuorvelProofreader.check(request));
  } catch (error) {
    return Promise.reject(error);
  }
}

// The engine's result renders at once; the check's notes join it in a
// second render of the same revision. That render is a result of its own,
// so a note action taken on the first acts only while the first is shown.
function withProofreading(result, notes) {
  const merged = { ...result, issues: mergeProofreading(result.issues, Array.isArray(notes) ? notes : []) };
  delete merged._uiList;
  delete merged._dismissed;
  delete merged._keysAssigned;
  return merged;
}

// The revision whose check is still running, -1 when none.
let checkingRev = -1;
function checkSettled(rev) {
  if (checkingRev === rev) checkingRev = -1;
}

export function receiveAnalysis(result) {
  const rev = result.textRevision;
  if (!live(rev)) return;
  const skip = proofreadingSkip(result);
  if (skip) {
    setProofreadingStatus(skip);
    renderAnalysis(result);
    return;
  }
  if (analysis.proofreadingRequestRev === rev) return;
  analysis.proofreadingRequestRev = rev;
  checkingRev = rev;
  const label = checkLabel(page.prefs);
  setProofreadingStatus(`Checking ${label.toLowerCase()} offline…`);
  // Asked before the render, so the check runs meanwhile; its answer comes
  // after it at the earliest.
  askProofreader(buildProofreadRequest({ text: editorText(), article: page.state, prefs: page.prefs }))
    .then((notes) => {
      if (!live(rev)) return;
      const merged = withProofreading(result, notes);
      checkSettled(rev);
      setProofreadingStatus(`${label} checked offline.`);
      renderAnalysis(merged);
    })
    .catch((error) => {
      if (!live(rev)) return;
      reportError('review: spelling and grammar', error);
      checkSettled(rev);
      // The engine's notes, grade and outline stay; only proofreading is absent.
      settleProofreadingStatus(rev, proofreaderMissing() ? UNAVAILABLE : CHECK_FAILED);
      // A merged render that threw part-way: the engine's result again.
      if (analysis.lastAnalysis !== result) renderAnalysis(result);
      else scheduleAnnouncement();
    })
    .catch((error) => {
      reportError('review: rendering the engine\'s notes after the check', error);
      failAnalysis(rev);
    });
  renderAnalysis(result);
}

// A result for the text in the editor: the parts that keep article data
// see it first (older dismissal keys become keeps there), then the review
// shows it, changing nothing in the article.
export function renderAnalysis(result) {
  if (!live(result.textRevision)) return;
  announce('analysed', { result });
  // A second render of the shown revision (the checked one) comes unasked:
  // the writer keeps their place in the note view.
  const shown = analysis.lastAnalysis;
  const place = shown && shown.textRevision === result.textRevision ? notePlace() : null;
  byId("allNotes").disabled = false;
  analysis.lastAnalysis = result;
  renderOutline(result);
  renderScore(result);
  renderIssues(result);
  returnToPlace(place);
  announce('result', { note: inspector.activeNote, rendered: true });
  // One summary per revision, with the checked notes counted: none while
  // its check still runs.
  if (checkingRev === result.textRevision) cancelAnnouncement();
  else scheduleAnnouncement();
}

export function failAnalysis(rev) {
  if (rev !== analysis.currentRev) return;
  analysis.analysisFailureRev = rev;
  analysis.lastAnalysis = null;
  const focus = focusWithin();
  showReviewUnavailable();
  clearOutline();
  clearScore();
  if (focus === 'notes') byId("issues").focus();
  else if (focus === 'outline') byId("articleOutline").focus();
  announce('result', { note: null });
}
