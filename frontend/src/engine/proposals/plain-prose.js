// What the sentence proposals share: the test for plain prose and the
// capital that a rewritten sentence starts with.
import { proseQuoteRanges } from './quotes.js';
import { hasStructuralMarkup } from './markup.js';

export function quotedOrMarked(text) {
  const scan = proseQuoteRanges(text);
  return scan.ambiguous || scan.ranges.length > 0 || hasStructuralMarkup(text);
}

// The first code point in upper case, when that is one code point.
export function upperFirst(text) {
  if (text === '') return text;
  const first = String.fromCodePoint(text.codePointAt(0));
  const upper = first.toUpperCase();
  return [...upper].length === 1 ? upper + text.slice(first.length) : text;
}
