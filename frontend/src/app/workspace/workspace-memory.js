// Workspace memory: where the writer was in each article (caret, scroll,
// view, reviewer), kept in the preferences. `workspace-restore.js` puts it
// back on opening; the views and the review announce the writer's place
// (common/page-cycle.js) rather than call it.

import { byId } from '../common/dom.js';
import { page } from '../common/page-state.js';
import { readingAnchor } from '../reading/reading-position.js';
import { inspector } from '../review/review-state.js';
import { scrollToOffset } from '../review/scroll-to-offset.js';
import { persistence } from '../persist/page-persistence.js';
import { sanitizePosition, sanitizeWorkspace } from '../common/preferences.js';

const EDITOR_DELAY = 100;
const WINDOW_DELAY = 150;
let workspaceTimer = null;

const editor = () => byId("editor");
const noteFrom = () => (inspector.activeNote ? inspector.activeNote.from : null);

export function rememberWorkspace() {
  if (page.initializing || !page.state || page.prefs.privateSession || page.clearing || page.importing) return;
  const ed = editor();
  const workspace = sanitizeWorkspace(page.prefs.workspace);
  workspace.activeId = page.state.id;
  const caret = ed.selectionStart || 0;
  const from = noteFrom();
  workspace.positions.set(page.state.id, sanitizePosition({
    start: caret,
    end: ed.selectionEnd || 0,
    scroll: ed.scrollTop,
    page: window.scrollY,
    anchor: page.previewOpen ? readingAnchor() : caret,
    reading: page.previewOpen,
    review: page.prefs.review,
    reviewer: inspector.reviewer,
    reviewFrom: typeof from === 'number' ? from : caret,
  }));
  page.prefs.workspace = workspace;
  persistence.schedulePrefs();
}

function restartTimer(delay) {
  if (page.clearing) return;
  const remembered = persistence.epoch();
  if (workspaceTimer !== null) clearTimeout(workspaceTimer);
  workspaceTimer = setTimeout(() => {
    workspaceTimer = null;
    if (persistence.epoch() === remembered) rememberWorkspace();
  }, delay);
}

// Listened for on the editor's wrapper in the capture phase, so they hold
// for whichever textarea the editor puts in (and scroll and blur, which do
// not bubble, still reach it).
export function wireWorkspaceMemory() {
  const wrap = byId("editorWrap");
  for (const type of ['select', 'keyup', 'mouseup', 'scroll', 'blur']) {
    wrap.addEventListener(type, (event) => {
      if (event.target === editor()) restartTimer(EDITOR_DELAY);
    }, { capture: true });
  }
  window.addEventListener('scroll', () => restartTimer(WINDOW_DELAY), { passive: true });
  // A new width rewraps the text: the current note is brought back to view.
  window.addEventListener('resize', () => {
    const from = noteFrom();
    if (page.prefs.review === 'review' && !page.previewOpen && typeof from === 'number') scrollToOffset(from);
  });
}
