// Moving from note to note: the arrow buttons (and F2 / Shift+F2 through the
// shortcuts), a click on a marked passage, the findings list and "Show
// passage". The active note is marked in the backdrop and its passage is
// scrolled into view.
import { byId } from '../common/dom.js';
import { page } from '../common/page-state.js';
import { announce } from '../common/page-cycle.js';
import { closePreview, setView } from '../views/views.js';
import { closeFindings } from './findings.js';
import { rerenderNotes } from './inspector.js';
import { currentNotes, inspector } from './review-state.js';
import { scrollToOffset } from './scroll-to-offset.js';


// Makes the note at `index` of the shown list active; the caret stays.
export function highlightNote(index) {
  const note = currentNotes()[index];
  if (!note || (note === inspector.activeNote && index === inspector.selectedIssue)) return;
  inspector.activeNote = note;
  inspector.selectedIssue = index;
  rerenderNotes();
}

export function selectIssue(index) {
  closePreview();
  const note = currentNotes()[index];
  if (!note) return;
  inspector.activeNote = note;
  inspector.selectedIssue = index;
  rerenderNotes();
  const editor = byId("editor");
  // The passage is scrolled into view below, clear of what covers it.
  editor.focus({ preventScroll: true });
  editor.setSelectionRange(note.from, note.to);
  scrollToOffset(note.from);
  announce('view', { place: true });
}

// direction: +1 or -1; the list wraps at both ends.
export function stepIssue(direction) {
  if (page.prefs.review !== 'review' || page.previewOpen) setView('review');
  const length = currentNotes().length;
  if (!length) return;
  const from = inspector.selectedIssue < 0 ? (direction > 0 ? -1 : 0) : inspector.selectedIssue;
  const index = (((from + direction) % length) + length) % length;
  closeFindings();
  selectIssue(index);
  byId("issues").focus({ preventScroll: true });
}

// After a click has settled: the first shown note whose passage holds the
// caret becomes active, and the caret stays where the click put it.
function onEditorClick() {
  setTimeout(() => {
    const notes = currentNotes();
    if (!notes.length) return;
    const caret = byId("editor").selectionStart;
    if (!Number.isInteger(caret)) return;
    const index = notes.findIndex((note) => note.to > note.from && note.from <= caret && caret <= note.to);
    if (index !== -1) highlightNote(index);
  }, 0);
}

// The editor is replaced when an article is loaded, so the click is taken
// where it bubbles to.
export function wireNavigation() {
  byId("prevIssue").addEventListener('click', () => stepIssue(-1));
  byId("nextIssue").addEventListener('click', () => stepIssue(1));
  byId("editorWrap").addEventListener('click', (event) => {
    if (event.target && event.target.id === 'editor') onEditorClick();
  });
}
