// What the writer can do with a note: apply its change (one undoable edit),
// keep the passage or review it again, ignore its rule in the article,
// allow a word throughout the article, and reset every keep decision.
// Each acts on the note of the render it was shown in.
import { edEnsure } from '../../article/editorial.js';
import { byId } from '../common/dom.js';
import { pageEngine } from '../common/engine.js';
import { page } from '../common/page-state.js';
import { renderDesk } from '../common/desk-state.js';
import { markEdited } from '../common/article-state.js';
import { announce as announceUpdate } from '../common/page-cycle.js';
import { materialProblem } from './material-problem.js';
import { runAnalysis } from './analysis.js';
import { ensureKeys, newRecord } from './dismissals.js';
import { renderIgnoredRules } from './ignored-rules.js';
import { rerenderNotes } from './inspector.js';
import { reviewerNotes } from './inspector-model.js';
import { keepNote, reviewNoteAgain } from './keeps.js';
import { selectIssue } from './navigation.js';
import { analysis, currentNotes, inspector, isCurrentResult } from './review-state.js';
import { ruleLabel } from './rule-labels.js';

export const MAX_VOICE_WORDS = 300;
export const TEXTS = Object.freeze({
  stale: 'Text changed — change not applied. Review the passage again.',
  noUndoableEdit: 'This editor could not apply an undoable change. You can edit the passage manually.',
  kept: 'Passage kept by your choice.',
  restored: 'Finding restored for review.',
  voiceLimit: `Your article already has ${MAX_VOICE_WORDS} voice words. Edit the list in Settings → Review before adding another.`,
  resetQuestion: 'Reset dismissal decisions for this article? All dismissed notes will return.',
  reset: 'Dismissal decisions reset.',
});

const notice = (text) => {
  byId("copyNote").textContent = text;
};
const announce = (text) => {
  byId("srStatus").textContent = text;
};
const busy = () => page.transitioning || page.closePending;
const materialValid = () => !materialProblem(page.state);
const undoKey = () => (/Mac/.test((globalThis.navigator && navigator.platform) || '') ? 'Cmd+Z' : 'Ctrl+Z');


// The next render shows the first note at or after this one's place.
function markerAt(note) {
  inspector.activeNote = { from: note.from };
}

// Answers whether the change was made.
export function applyFix(note, result) {
  if (busy() || page.composing || !materialValid()) return false;
  const editor = byId("editor");
  const correction = result.textRevision === analysis.currentRev
    ? pageEngine().correctionForIssue(editor.value, note)
    : null;
  if (!correction) {
    notice(TEXTS.stale);
    return false;
  }
  const { selectionStart, selectionEnd, selectionDirection, scrollTop } = editor;
  const before = editor.value;
  lent.edit(correction.from, correction.to, correction.replacement);
  if (editor.value === before) {
    editor.setSelectionRange(selectionStart, selectionEnd, selectionDirection);
    editor.scrollTop = scrollTop;
    notice(TEXTS.noUndoableEdit);
    return false;
  }
  notice(`Applied. Undo with ${undoKey()} if the meaning changed.`);
  return true;
}

function afterKeepChange(note, result, announcement) {
  markEdited();
  markerAt(note);
  announceUpdate('material', { stamped: false });
  rerenderNotes();
  byId("issues").focus();
  announce(announcement);
}

export function keepThis(note, result) {
  if (!isCurrentResult(result) || busy() || !materialValid()) return;
  ensureKeys(result);
  keepNote(page.state, edEnsure(page.state), note, newRecord);
  afterKeepChange(note, result, TEXTS.kept);
}

export function reviewAgain(note, result) {
  if (!isCurrentResult(result) || busy() || !materialValid()) return;
  ensureKeys(result);
  const candidates = reviewerNotes(result, inspector.reviewer, page.state.ignoredRuleIds);
  reviewNoteAgain(page.state, edEnsure(page.state), note, candidates);
  afterKeepChange(note, result, TEXTS.restored);
}

export function ignoreRule(note, result) {
  if (!isCurrentResult(result) || busy() || page.composing || !materialValid() || !note.ruleId) return;
  const ids = Array.isArray(page.state.ignoredRuleIds) ? page.state.ignoredRuleIds : [];
  if (!ids.includes(note.ruleId)) page.state.ignoredRuleIds = [...ids, note.ruleId];
  announceUpdate('material', { stamped: true });
  renderIgnoredRules();
  markerAt(note);
  runAnalysis();
  byId("issues").focus();
  const label = ruleLabel(note.ruleId);
  notice(`Ignored rule “${label}” for this article. Restore it in Options or Settings → Review.`);
  announce(`Ignored rule ${label} for this article.`);
}

export function allowWord(note, result) {
  if (!isCurrentResult(result) || busy()) return;
  const words = Array.isArray(page.state.personalWords) ? page.state.personalWords : [];
  if (words.length >= MAX_VOICE_WORDS && !words.includes(note.exactText)) {
    notice(TEXTS.voiceLimit);
    return;
  }
  page.state.personalWords = [...new Set([...words, note.exactText])];
  byId("personalWords").value = page.state.personalWords.join(', ');
  markEdited();
  announceUpdate('material', { stamped: false });
  runAnalysis();
  byId("issues").focus();
}

function showPassage(note, result) {
  if (result !== analysis.lastAnalysis) return;
  const index = currentNotes().indexOf(note);
  if (index !== -1) selectIssue(index);
}

export function resetDismissals() {
  if (busy() || !materialValid()) return;
  if (!window.confirm(TEXTS.resetQuestion)) return;
  const article = page.state;
  if (article.editorial) article.editorial.keeps = [];
  if (Array.isArray(article.dismissedNotes)) article.dismissedNotes = [];
  announceUpdate('material', { stamped: true });
  rerenderNotes();
  renderDesk();
  announce(TEXTS.reset);
}

// The note view's buttons, by name.
export function noteAction(name, note, result) {
  if (result !== analysis.lastAnalysis) return;
  if (name === 'apply') applyFix(note, result);
  else if (name === 'show') showPassage(note, result);
  else if (name === 'keep') keepThis(note, result);
  else if (name === 'reviewAgain') reviewAgain(note, result);
  else if (name === 'ignoreRule') ignoreRule(note, result);
  else if (name === 'allowWord') allowWord(note, result);
  else if (name === 'alternative' && isCurrentResult(result)) lent.alternative(note);
}

// The editor's undoable edit and the desk's "Write an alternative" sit
// above the review: they are handed in at wiring.
const lent = { edit: () => false, alternative: () => {} };

export function wireNoteActions({ edit, alternative }) {
  lent.edit = edit;
  lent.alternative = alternative;
  byId("resetDismissals").addEventListener('click', resetDismissals);
}
