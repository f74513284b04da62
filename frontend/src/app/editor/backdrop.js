// The highlight backdrop under the editor: a copy of the editor's text with
// at most the active note marked, built from text nodes only.
import { byId } from '../dom.js';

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

// mark: { from, to } in display offsets, or null.
export function renderBackdrop(mark) {
  const editor = byId("editor");
  const backdrop = byId("backdrop");
  const text = editor.value;
  if (mark && mark.to > mark.from && mark.to <= text.length) {
    const span = document.createElement('span');
    span.className = 'active-mark';
    span.textContent = text.slice(mark.from, mark.to);
    // A trailing line feed keeps the copy as tall as the textarea's content.
    backdrop.replaceChildren(text.slice(0, mark.from), span, `${text.slice(mark.to)}\n`);
  } else {
    backdrop.replaceChildren(`${text}\n`);
  }
  syncScroll();
}
