// Where the writer is in the Read view, as a text offset, and the way back
// to one. Apart from the views, so workspace memory can read the position
// without importing the code that opens and closes them.
import { byId } from '../common/dom.js';

// The masthead (72 px) and a margin: a block whose bottom lies above this
// line is hidden under it.
const READ_TOP_PX = 88;

// The first block still in sight; the caret when the view shows none.
export function readingAnchor() {
  for (const node of byId("readingPreview").querySelectorAll('[data-from]')) {
    if (node.getBoundingClientRect().bottom > READ_TOP_PX) return Number(node.dataset.from);
  }
  return byId("editor").selectionStart || 0;
}

export function scrollReadingTo(off) {
  let target = null;
  for (const node of byId("readingPreview").querySelectorAll('[data-from]')) {
    if (Number(node.dataset.from) > off) break;
    target = node;
  }
  if (target) target.scrollIntoView({ block: 'start' });
}
