// The quotation scan of the proposals: where a mechanical rewrite would
// cut through a quotation, or cannot tell.
import { letterOrDigitAt, letterOrDigitBefore } from '../rules/helpers.js';

// Opening marks and the closing mark each expects.
const CLOSER_OF = new Map([[0x201C, 0x201D], [0x2018, 0x2019], [0x00AB, 0x00BB], [0x2039, 0x203A]]);
const CLOSERS = new Set(CLOSER_OF.values());
const STRAIGHT_DOUBLE = 0x22;
const STRAIGHT_SINGLE = 0x27;
const TYPOGRAPHIC_APOSTROPHE = 0x2019;

// Every character below U+00AB but the two straight marks is no mark.
const isMark = (c) => (c < 0xAB ? c === STRAIGHT_DOUBLE || c === STRAIGHT_SINGLE : CLOSER_OF.has(c) || CLOSERS.has(c));

// { ranges, ambiguous }: each quotation from its opening to its closing mark
// inclusive, in the order they close; ambiguous when a closing mark has no
// opener or a quotation stays open.
export function proseQuoteRanges(input) {
  const text = typeof input === 'string' ? input : String(input ?? '');
  const open = []; // { from, expects }
  const ranges = [];
  let ambiguous = false;
  for (let i = 0; i < text.length; i += 1) {
    const c = text.charCodeAt(i);
    if (!isMark(c)) continue;
    // An apostrophe inside a word (don't, rock’n’roll) is no quotation mark.
    if ((c === STRAIGHT_SINGLE || c === TYPOGRAPHIC_APOSTROPHE)
      && letterOrDigitBefore(text, i) && letterOrDigitAt(text, i + 1)) continue;
    const top = open.length > 0 ? open[open.length - 1] : null;
    if (CLOSER_OF.has(c)) {
      open.push({ from: i, expects: CLOSER_OF.get(c) });
    } else if (c === STRAIGHT_DOUBLE || c === STRAIGHT_SINGLE) {
      if (top !== null && top.expects === c) ranges.push({ from: open.pop().from, to: i + 1 });
      else open.push({ from: i, expects: c });
    } else if (top !== null && top.expects === c) {
      ranges.push({ from: open.pop().from, to: i + 1 });
    } else {
      ambiguous = true;
    }
  }
  if (open.length) ambiguous = true;
  return { ranges, ambiguous };
}
