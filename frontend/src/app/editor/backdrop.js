// The highlight backdrop under the editor: a copy of the editor's text with
// at most the active note marked, built from text nodes only.
import { byId } from '../dom.js';
import { page } from '../page-state.js';

const ZERO_WIDTH_SPACE = '\u200b';

// The editor's content width, not its box: a vertical scrollbar narrows the
// textarea's text, and the copy must wrap at the same place.
function matchWidth(editor, backdrop) {
  backdrop.style.width = `${editor.clientWidth}px`;
}

export function syncScroll() {
  try {
    const editor = byId("editor");
    const backdrop = byId("backdrop");
    matchWidth(editor, backdrop);
    backdrop.scrollTop = editor.scrollTop;
    backdrop.scrollLeft = editor.scrollLeft;
  } catch {
    // the backdrop only follows; a failed copy leaves the editor as it is
  }
}

const marks = (note, text) => !!note && Number.isInteger(note.from) && Number.isInteger(note.to)
  && note.from >= 0 && note.from <= note.to && note.to <= text.length;

// note: the active note ({ from, to } in display offsets), a position
// marker or null. The mark shows only in the Review view with the Read view
// closed; anywhere else the backdrop holds the plain text.
export function renderBackdrop(note) {
  const editor = byId("editor");
  const backdrop = byId("backdrop");
  const text = editor.value;
  if (marks(note, text) && page.prefs.review === 'review' && !page.previewOpen) {
    const span = document.createElement('span');
    span.className = 'active-mark';
    span.textContent = text.slice(note.from, note.to);
    // The space keeps a last empty line as tall as the textarea's.
    backdrop.replaceChildren(text.slice(0, note.from), span, text.slice(note.to) + ZERO_WIDTH_SPACE);
  } else {
    backdrop.textContent = text;
  }
  syncScroll();
}
