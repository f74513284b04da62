// Whether the open article has held a very long line, as `data-long-lines`
// ("none" or "some") on the editor's wrapper. WebKit lays out a line with
// ordinary word breaking in time that grows with the line's length for every
// space-separated emoji, symbol, dash or CJK word in it, so one paragraph of
// megabytes took minutes; the style sheet breaks such a text at spaces only
// (and, as always, inside a word too long for the line), which it lays out
// in linear time. Lines of up to LONG_LINE code units keep ordinary
// breaking. The Read view and the print area take the same rule from
// `hasLongLine`.
//
// The rule must be on before WebKit first lays the long line out: a paste or
// a page edit lays out inside its editing command, before the input event,
// so those turn it on beforehand. Once on it stays on until another article
// is loaded, since the editor's own undo can bring a long line back inside
// its command too. Until the first call the sheet's ordinary breaking holds.
import { byId } from '../common/dom.js';

export const LONG_LINE = 10000;

function show(some) {
  const wrap = byId("editorWrap");
  const value = some ? 'some' : 'none';
  if (wrap && wrap.dataset.longLines !== value) wrap.dataset.longLines = value;
}

const shown = () => byId("editorWrap")?.dataset.longLines === 'some';

// Whether a line that meets text[from, to) is longer than LONG_LINE.
export function hasLongLine(text, from = 0, to = text.length) {
  let start = from > 0 ? text.lastIndexOf('\n', from - 1) + 1 : 0;
  for (;;) {
    const end = text.indexOf('\n', start);
    const stop = end === -1 ? text.length : end;
    if (stop - start > LONG_LINE) return true;
    if (end === -1 || end >= to) return false;
    start = end + 1;
  }
}

// Whether putting `text` in place of value[from, to) makes a long line.
export function insertMakesLongLine(value, from, to, text) {
  const before = from - (from > 0 ? value.lastIndexOf('\n', from - 1) + 1 : 0);
  const next = value.indexOf('\n', to);
  const after = (next === -1 ? value.length : next) - to;
  const first = text.indexOf('\n');
  if (first === -1) return before + text.length + after > LONG_LINE;
  const last = text.lastIndexOf('\n');
  return before + first > LONG_LINE || text.length - last - 1 + after > LONG_LINE
    || (first < last && hasLongLine(text, first + 1, last));
}

// An article's whole text put into the editor.
export function longLinesForArticle(text) {
  show(hasLongLine(text));
}

// Before `text` replaces value[from, to) by an editing command.
export function longLinesBeforeInsert(value, from, to, text) {
  if (!shown() && insertMakesLongLine(value, from, to, text)) show(true);
}

// After an edit that made text[from, to) of the new text (typed keys): while
// the rule is off every line is short, so the look is short too.
export function longLinesFollowEdit(text, from = 0, to = text.length) {
  if (!shown() && hasLongLine(text, from, to)) show(true);
}
