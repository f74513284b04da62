// The find bar: a plain, case-insensitive search of the article text that
// steps through its matches, selecting each in the editor and bringing it
// into view (in the Read view, scrolling the reading view to it). Nothing
// of it is stored.
import { byId } from '../common/dom.js';
import { page } from '../common/page-state.js';
import { scrollReadingTo } from '../reading/reading-position.js';
import { cleanFindQuery, findCountText, findMatchStarts, matchIndexFrom } from './find-scan.js';
import { scrollToOffset } from '../review/scroll-to-offset.js';

export const FIND_INPUT_DELAY_MS = 120;
const SEED_MAX_UNITS = 80;

export const find = {
  query: '',
  matches: [],
  index: -1,
  shown: null, // [from, to] of the match selected last
};

let inputTimer = null;
let editTimer = null;

const editor = () => byId("editor");

export const isFindOpen = () => !byId("findBar").hidden;

function clearTimer(timer) {
  if (timer !== null) clearTimeout(timer);
  return null;
}

export function renderFindCount() {
  byId("findCount").textContent = findCountText(find.query, find.matches.length, find.index);
}

export function recomputeFind() {
  editTimer = clearTimer(editTimer);
  find.matches = findMatchStarts(editor().value, find.query);
  if (find.index >= find.matches.length) find.index = find.matches.length ? 0 : -1;
  renderFindCount();
}

// An edit while the bar is open: the matches are searched again once the
// typing pauses, so a keystroke costs nothing that grows with the text.
export function findAfterEdit() {
  if (!isFindOpen() || find.query === '') return;
  editTimer = clearTimer(editTimer);
  editTimer = setTimeout(recomputeFind, FIND_INPUT_DELAY_MS);
}

// Stepping must see the text as it is now.
function settleEdits() {
  if (editTimer !== null) recomputeFind();
}

export function showFindMatch(index, focusEditor) {
  settleEdits();
  const count = find.matches.length;
  if (count === 0) return;
  find.index = ((index % count) + count) % count;
  const ed = editor();
  if (focusEditor && !page.previewOpen) ed.focus();
  const from = find.matches[find.index];
  find.shown = [from, from + find.query.length];
  ed.setSelectionRange(from, from + find.query.length);
  if (page.previewOpen) scrollReadingTo(from);
  else scrollToOffset(from);
  renderFindCount();
}

// `from`: where the first match shown may start; the caret by default.
export function updateFindFromInput(from) {
  inputTimer = clearTimer(inputTimer);
  const input = byId("findInput");
  const query = cleanFindQuery(input.value);
  if (query !== input.value) input.value = query;
  find.query = query;
  find.index = -1;
  recomputeFind();
  if (find.matches.length === 0) return;
  const start = typeof from === 'number' ? from : editor().selectionEnd || 0;
  showFindMatch(matchIndexFrom(find.matches, start), false);
}

// Typing a longer query keeps to the match on show when it still matches,
// rather than moving past it.
function searchAsTyped() {
  const ed = editor();
  const onShow = find.shown && ed.selectionStart === find.shown[0] && ed.selectionEnd === find.shown[1];
  updateFindFromInput(onShow ? find.shown[0] : undefined);
}

export function openFind() {
  byId("findBar").hidden = false;
  const input = byId("findInput");
  const ed = editor();
  const selected = ed.value.slice(ed.selectionStart, ed.selectionEnd);
  if (selected !== '' && selected.length <= SEED_MAX_UNITS && !selected.includes('\n')) input.value = selected;
  input.focus();
  input.select();
  updateFindFromInput();
}

export function focusFindInput() {
  const input = byId("findInput");
  input.focus();
  input.select();
}

export function closeFind() {
  inputTimer = clearTimer(inputTimer);
  editTimer = clearTimer(editTimer);
  byId("findBar").hidden = true;
  find.query = '';
  find.matches = [];
  find.index = -1;
  find.shown = null;
  byId("findCount").textContent = '';
  if (page.previewOpen) byId("readingPreview").focus();
  else editor().focus();
}

function step(delta, focusEditor) {
  settleEdits();
  if (find.matches.length === 0) updateFindFromInput();
  else showFindMatch(find.index + delta, focusEditor);
}

function onInputKeydown(event) {
  if (event.isComposing) return;
  if (event.key === 'Enter') {
    event.preventDefault();
    step(event.shiftKey ? -1 : 1, false);
  } else if (event.key === 'Escape') {
    // The search field would empty itself; the text stays for next time.
    event.preventDefault();
    event.stopPropagation();
    closeFind();
  }
}

// A pasted line break is dropped, where the field itself would put spaces.
function onInputPaste(event) {
  const text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
  if (!/[\r\n]/.test(text)) return;
  event.preventDefault();
  const input = event.currentTarget;
  const clean = cleanFindQuery(text);
  let inserted = false;
  try {
    inserted = document.execCommand('insertText', false, clean);
  } catch {
    // Refused like a command that answers false: the text goes in below.
    inserted = false;
  }
  if (inserted) return; // its input event restarts the timer
  input.setRangeText(clean, input.selectionStart, input.selectionEnd, 'end');
  onInput();
}

function onInput() {
  inputTimer = clearTimer(inputTimer);
  inputTimer = setTimeout(searchAsTyped, FIND_INPUT_DELAY_MS);
}

export function wireFindBar() {
  const input = byId("findInput");
  input.addEventListener('input', onInput);
  input.addEventListener('keydown', onInputKeydown);
  input.addEventListener('paste', onInputPaste);
  byId("findNext").addEventListener('click', () => step(1, true));
  byId("findPrev").addEventListener('click', () => step(-1, true));
  byId("findClose").addEventListener('click', closeFind);
  window.addEventListener('quorvel-find', openFind);
}
