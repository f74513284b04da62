// The highlight backdrop under the editor: a copy of the editor's text with
// at most the active note marked, built from text nodes only. The style
// sheet lays it out only in the Review view, so outside Review keeping the
// copy costs no layout.
import { changedSpan } from '../../article/text-span.js';
import { byId } from '../common/dom.js';
import { page } from '../common/page-state.js';
import { longLinesFollowEdit } from './long-lines.js';
import { tabsFollowEdit, tabsFollowText } from './tab-layout.js';

const ZERO_WIDTH_SPACE = '\u200b';

// The editor text the backdrop holds, null before the first render, and
// what follows that text in the copy's last node.
let held = null;
let tail = '';

const laidOut = () => document.body.dataset.review === 'review';

// The editor's content width, not its box: a vertical scrollbar narrows the
// textarea's text, and the copy must wrap at the same place.
function matchWidth(editor, backdrop) {
  const width = `${editor.clientWidth}px`;
  if (backdrop.style.width !== width) backdrop.style.width = width;
}

export function syncScroll() {
  // Outside Review there is nothing to line up; entering Review renders
  // the backdrop, which lines it up then.
  if (!laidOut()) return;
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

function renderPlain(backdrop, text) {
  backdrop.textContent = text;
  held = text;
  tail = '';
}

// The copy of this very text with a mark (shown, or taken off by an edit
// since): the mark moves by one edit at the inner end of each neighbour,
// so the web view keeps the layout of the rest. Rewriting the pieces would
// lay the whole text out again.
function moveMark(backdrop, text, note) {
  if (held !== text || tail !== ZERO_WIDTH_SPACE || backdrop.childNodes.length !== 3) return false;
  const [before, span, after] = backdrop.childNodes;
  const inner = span.firstChild;
  if (before.nodeType !== Node.TEXT_NODE || after.nodeType !== Node.TEXT_NODE || span.childNodes.length !== 1 || inner.nodeType !== Node.TEXT_NODE) return false;
  const a = before.length;
  const b = a + inner.length;
  const { from, to } = note;
  if (from < a) before.deleteData(from, a - from);
  else if (from > a) before.appendData(text.slice(a, from));
  inner.data = text.slice(from, to);
  if (to > b) after.deleteData(0, to - b);
  else if (to < b) after.insertData(0, text.slice(to, b));
  span.className = 'active-mark';
  return true;
}

// note: the active note ({ from, to } in display offsets), a position
// marker or null. The mark shows only in the Review view with the Read view
// closed; anywhere else the backdrop holds the plain text.
export function renderBackdrop(note) {
  const editor = byId("editor");
  const backdrop = byId("backdrop");
  const text = editor.value;
  tabsFollowText(text);
  longLinesFollowEdit(text);
  if (marks(note, text) && page.prefs.review === 'review' && !page.previewOpen) {
    if (moveMark(backdrop, text, note)) {
      syncScroll();
      return;
    }
    const span = document.createElement('span');
    span.className = 'active-mark';
    span.textContent = text.slice(note.from, note.to);
    // The space keeps a last empty line as tall as the textarea's.
    backdrop.replaceChildren(text.slice(0, note.from), span, text.slice(note.to) + ZERO_WIDTH_SPACE);
    held = text;
    tail = ZERO_WIDTH_SPACE;
  } else if (text !== held || tail !== '') {
    renderPlain(backdrop, text);
  }
  syncScroll();
}

// After an edit of the editor: the copy takes the change in place, in the
// one text node that holds it, and any mark goes until the next render.
// Rewriting the whole copy would lay out the whole text again on every key.
export function backdropAfterEdit() {
  const backdrop = byId("backdrop");
  const text = byId("editor").value;
  if (held === null) {
    tabsFollowText(text);
    longLinesFollowEdit(text);
    renderPlain(backdrop, text);
    return;
  }
  // Unmarked in place: removing the span would end the editor's typing run.
  for (const span of backdrop.querySelectorAll('.active-mark')) span.className = '';
  const { from, oldTo, newTo } = changedSpan(held, text);
  tabsFollowEdit(text.slice(from, newTo));
  longLinesFollowEdit(text, from, newTo);
  const nodes = [];
  for (let node = backdrop.firstChild; node; node = node.nextSibling) {
    nodes.push(node.nodeType === Node.TEXT_NODE ? node : node.firstChild);
  }
  let start = 0;
  for (let i = 0; i < nodes.length; i += 1) {
    const node = nodes[i];
    if (!node || node.nodeType !== Node.TEXT_NODE) break;
    const length = node.length - (i === nodes.length - 1 ? tail.length : 0);
    if (from >= start && oldTo <= start + length) {
      node.replaceData(from - start, oldTo - from, text.slice(from, newTo));
      held = text;
      return;
    }
    start += length;
  }
  // The change spans two pieces of the copy (it ran over a former mark),
  // or the copy was empty.
  renderPlain(backdrop, text);
}
