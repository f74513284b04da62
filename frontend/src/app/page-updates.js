// Who reacts to the page's updates (common/page-cycle.js), in the order
// they react: the review first, then the editor's backdrop, the status line,
// saving, the find bar and the workspace memory, each to what it shows or
// keeps.
import { subscribe } from './common/page-cycle.js';
import { page } from './common/page-state.js';
import { backdropAfterEdit, renderBackdrop } from './backdrop/backdrop.js';
import { findAfterEdit } from './find/find-bar.js';
import { persistence } from './persist/page-persistence.js';
import { TEXTS } from './persist/persistence.js';
import { prepareNotes } from './review/dismissals.js';
import { cancelScheduledAnalysis, invalidateAnalysis, resetForLoadedText, scheduleAnalysis } from './review/analysis.js';
import { renderIssues, showCategoryFilter } from './review/inspector.js';
import { analysis, inspector } from './review/review-state.js';
import { warmUpProofreading } from './review/proofreading-warmup.js';
import { showLoadedWordCount, updateWordCountDisplay } from './review/score.js';
import { scrollToOffset } from './review/scroll-to-offset.js';
import { rememberWorkspace } from './workspace/workspace-memory.js';

// Without a current analysis the note on screen belongs to older text:
// its range would mark the wrong words, so the backdrop stays plain.
const reviewing = () => page.prefs.review === 'review' && analysis.lastAnalysis;

function reviewSeesView(change) {
  if ('view' in change) {
    if (reviewing()) renderIssues(analysis.lastAnalysis);
  } else if (change.reading === false) {
    if (change.moved !== null) scrollToOffset(change.moved);
  } else if (change.noteInSight && inspector.activeNote) {
    scrollToOffset(inspector.activeNote.from);
  }
}

function backdropSeesView(change) {
  if ('view' in change) renderBackdrop(reviewing() ? inspector.activeNote : null);
  else if (change.reading === true) renderBackdrop(null);
}

function statusSeesView(change) {
  if ('reading' in change || change.selection) updateWordCountDisplay();
}

function workspaceSeesView(change) {
  if (change.place || change.remember) rememberWorkspace();
}

function reviewSeesText(change) {
  // An idle checker's worker was ended to free its memory: typing starts a
  // new one at once, so it is set up by the time the writer pauses.
  if (change.changed === 'body' || change.composing === true) warmUpProofreading();
  if (change.composing === true) {
    cancelScheduledAnalysis();
  } else if (change.composing === false) {
    scheduleAnalysis();
  } else {
    invalidateAnalysis();
    scheduleAnalysis();
  }
}

function backdropSeesText(change) {
  if (change.changed === 'body') backdropAfterEdit();
}

// An edit of the title says "Editing…" even in a private session.
function savingSeesText(change) {
  if (!change.changed) return;
  persistence.setSaveState(change.changed === 'body' && page.prefs.privateSession ? TEXTS.privateSession : TEXTS.editing);
  persistence.scheduleSave();
}

function findSeesText(change) {
  if (change.changed === 'body') findAfterEdit();
}

function savingSeesMaterial(change) {
  if (change.stamped) persistence.editorialChanged();
  else persistence.scheduleSave();
}

// A result can turn the article's older dismissal keys into keeps: the
// store keeps an article left unsaved once the result shows.
function savingSeesResult(change) {
  if (change.rendered && page.dirty) persistence.scheduleSave();
}

// Nothing computed or chosen for the previous text may show.
function reviewSeesArticle() {
  resetForLoadedText();
  inspector.activeNote = null;
  inspector.activeCatFilter = 'all';
  showCategoryFilter('all');
}

export function wireUpdates() {
  subscribe('text', reviewSeesText);
  subscribe('text', backdropSeesText);
  subscribe('text', savingSeesText);
  subscribe('text', findSeesText);

  subscribe('article', reviewSeesArticle);
  subscribe('article', (change) => showLoadedWordCount(change.text));
  subscribe('article', () => renderBackdrop(null));
  // Matches found in the previous text would select the wrong letters.
  subscribe('article', findAfterEdit);

  subscribe('material', savingSeesMaterial);

  subscribe('analysed', (change) => prepareNotes(change.result));

  subscribe('result', (change) => renderBackdrop(change.note));
  subscribe('result', savingSeesResult);

  subscribe('view', reviewSeesView);
  subscribe('view', backdropSeesView);
  subscribe('view', statusSeesView);
  subscribe('view', workspaceSeesView);
}
