// The quotation scan of the proposals: where a mechanical rewrite would
// cut through a quotation, or cannot tell.
import { letterOrDigitAt, letterOrDigitBefore } from '../rules/helpers.js';

const PAIRED = { '\u201C': '\u201D', '\u2018': '\u2019', '\u00AB': '\u00BB', '\u2039': '\u203A' };
const CLOSERS = new Set(Object.values(PAIRED));

// { ranges, ambiguous }: each quotation from its opening to its closing mark
// inclusive, in the order they close; ambiguous when a closing mark has no
// opener or a quotation stays open.
export function proseQuoteRanges(input) {
  const text = typeof input === 'string' ? input : String(input ?? '');
  const open = []; // { from, expects }
  const ranges = [];
  let ambiguous = false;
  for (let i = 0; i < text.length; i += 1) {
    const ch = text[i];
    if ((ch === "'" || ch === '\u2019') && letterOrDigitBefore(text, i) && letterOrDigitAt(text, i + 1)) continue;
    const top = open[open.length - 1];
    if (PAIRED[ch]) {
      open.push({ from: i, expects: PAIRED[ch] });
    } else if (ch === '"' || ch === "'") {
      if (top && top.expects === ch) ranges.push({ from: open.pop().from, to: i + 1 });
      else open.push({ from: i, expects: ch });
    } else if (CLOSERS.has(ch)) {
      if (top && top.expects === ch) ranges.push({ from: open.pop().from, to: i + 1 });
      else ambiguous = true;
    }
  }
  if (open.length) ambiguous = true;
  return { ranges, ambiguous };
}
