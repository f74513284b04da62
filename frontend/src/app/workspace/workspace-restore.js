// Puts back where the writer was in the article just opened: the view, the
// caret and scroll, the reviewer and its note, and the Read view if it was
// open. Apart from the remembering, which the views themselves call.

import { byId } from '../common/dom.js';
import { syncScroll } from '../backdrop/backdrop.js';
import { page } from '../common/page-state.js';
import { scrollReadingTo } from '../reading/reading-position.js';
import { inspector } from '../review/review-state.js';
import { setView } from '../views/views.js';
import { sanitizeWorkspace } from '../common/preferences.js';

const clamp = (n, length) => Math.min(Math.max(0, n || 0), length);

function setReviewer(reviewer) {
  inspector.reviewer = reviewer;
  const select = document.getElementById('reviewerSel');
  if (select) select.value = reviewer;
}

// A position marker: the inspector shows the note nearest to it.
function setNoteMarker(from) {
  inspector.activeNote = typeof from === 'number' ? { from } : null;
}

export function restoreWorkspace() {
  const workspace = sanitizeWorkspace(page.prefs.workspace);
  const entry = page.state ? workspace.positions.get(page.state.id) : undefined;
  const ed = byId("editor");
  const length = ed.value.length;
  if (entry) {
    setView(entry.review === 'review' ? 'review' : 'write', false);
    const start = clamp(entry.start, length);
    const end = entry.end ? clamp(entry.end, length) : start;
    ed.setSelectionRange(start, Math.max(start, end));
    ed.scrollTop = entry.scroll || 0;
    setReviewer(entry.reviewer || 'clarity');
    setNoteMarker(entry.reviewFrom ?? entry.start ?? 0);
    window.scrollTo(0, entry.page || 0);
  } else {
    ed.setSelectionRange(0, 0);
    ed.scrollTop = 0;
    setReviewer('clarity');
    setNoteMarker(null);
  }
  if (page.state) workspace.activeId = page.state.id;
  page.prefs.workspace = workspace;
  syncScroll();
  if (entry && entry.reading) {
    const anchor = clamp(entry.anchor, length);
    ed.setSelectionRange(anchor, anchor);
    byId("viewPreview").click();
    scrollReadingTo(anchor);
  }
}
