// Whether the editor's text holds a very long line, as `data-long-lines`
// ("none" or "some") on the editor's wrapper. WebKit lays out a line with
// ordinary word breaking in time that grows with the line's length for every
// space-separated emoji, symbol, dash or CJK word in it, so one paragraph of
// megabytes took minutes; the style sheet breaks such a text at spaces only
// (and, as always, inside a word too long for the line), which it lays out
// in linear time. Lines of up to LONG_LINE code units keep ordinary
// breaking. Until the first call the sheet's ordinary breaking holds. The
// Read view and the print area take the same rule from `hasLongLine`.
import { byId } from '../dom.js';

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

// After the whole text was set or rendered.
export function longLinesFollowText(text) {
  show(hasLongLine(text));
}

// After an edit that made text[from, to) of the new text: a line grown past
// the bound turns the rule on at once; a line cut short leaves it on until
// the next whole-text call, so the key's work does not grow with the text.
// While the rule is off every line is short, so the look is short too.
export function longLinesFollowEdit(text, from, to) {
  if (!shown() && hasLongLine(text, from, to)) show(true);
}
