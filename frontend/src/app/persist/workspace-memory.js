// Workspace memory: where the writer was in each article (caret, scroll,
// view, reviewer), kept in the preferences and put back on opening.

import { byId } from '../dom.js';
import { page } from '../page-state.js';
import { scrollToOffset } from '../review/scroll-to-offset.js';
import { pageHooks } from './page-hooks.js';
import { persistence } from './page-persistence.js';
import { sanitizePosition, sanitizeWorkspace } from './preferences.js';

const EDITOR_DELAY = 100;
const WINDOW_DELAY = 150;
let workspaceTimer = null;

const editor = () => byId("editor");
const clamp = (n, length) => Math.min(Math.max(0, n || 0), length);

export function rememberWorkspace() {
  if (page.initializing || !page.state || page.prefs.privateSession || page.clearing || page.importing) return;
  const ed = editor();
  const workspace = sanitizeWorkspace(page.prefs.workspace);
  workspace.activeId = page.state.id;
  const caret = ed.selectionStart || 0;
  const noteFrom = pageHooks.currentNoteFrom();
  workspace.positions.set(page.state.id, sanitizePosition({
    start: caret,
    end: ed.selectionEnd || 0,
    scroll: ed.scrollTop,
    page: window.scrollY,
    anchor: page.previewOpen ? pageHooks.readingAnchor() : caret,
    reading: page.previewOpen,
    review: page.prefs.review,
    reviewer: pageHooks.reviewer(),
    reviewFrom: typeof noteFrom === 'number' ? noteFrom : caret,
  }));
  page.prefs.workspace = workspace;
  persistence.schedulePrefs();
}

export function restoreWorkspace() {
  const workspace = sanitizeWorkspace(page.prefs.workspace);
  const entry = page.state ? workspace.positions.get(page.state.id) : undefined;
  const ed = editor();
  const length = ed.value.length;
  if (entry) {
    pageHooks.setReview(entry.review === 'review' ? 'review' : 'write', false);
    const start = clamp(entry.start, length);
    const end = entry.end ? clamp(entry.end, length) : start;
    ed.setSelectionRange(start, Math.max(start, end));
    ed.scrollTop = entry.scroll || 0;
    pageHooks.setReviewer(entry.reviewer || 'clarity');
    pageHooks.setNoteMarker(entry.reviewFrom ?? entry.start ?? 0);
    window.scrollTo(0, entry.page || 0);
  } else {
    ed.setSelectionRange(0, 0);
    ed.scrollTop = 0;
    pageHooks.setReviewer('clarity');
    pageHooks.setNoteMarker(null);
  }
  if (page.state) workspace.activeId = page.state.id;
  page.prefs.workspace = workspace;
  pageHooks.syncScroll();
  if (entry && entry.reading) {
    const anchor = clamp(entry.anchor, length);
    ed.setSelectionRange(anchor, anchor);
    pageHooks.openReading();
    pageHooks.scrollReadingTo(anchor);
  }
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
    const from = pageHooks.currentNoteFrom();
    if (page.prefs.review === 'review' && !page.previewOpen && typeof from === 'number') scrollToOffset(from);
  });
}
