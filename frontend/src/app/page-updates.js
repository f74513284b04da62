// Who reacts to the page's updates (common/page-cycle.js), in the order
// they react: the review first, then the editor's backdrop, the status line
// and the workspace memory.
import { subscribe } from './common/page-cycle.js';
import { page } from './common/page-state.js';
import { renderBackdrop } from './backdrop/backdrop.js';
import { renderIssues } from './review/inspector.js';
import { analysis, inspector } from './review/review-state.js';
import { updateWordCountDisplay } from './review/score.js';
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
  if ('reading' in change) updateWordCountDisplay();
}

function workspaceSeesView(change) {
  if (change.place || change.remember) rememberWorkspace();
}

export function wireUpdates() {
  subscribe('view', reviewSeesView);
  subscribe('view', backdropSeesView);
  subscribe('view', statusSeesView);
  subscribe('view', workspaceSeesView);
}
