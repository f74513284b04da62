// Word tokens: runs of letters and digits, joined through inner apostrophes
// and hyphens (don't, rock’n’roll, state-of-the-art).

export const WORD_RE = /[\p{L}\p{N}]+(?:['\u2019][\p{L}\p{N}]+)*(?:-[\p{L}\p{N}]+(?:['\u2019][\p{L}\p{N}]+)*)*/gu;
const LETTER_RE = /\p{L}/u;
const LETTER_OR_DIGIT_RE = /^[\p{L}\p{N}]$/u;

// Tokens come in text order, so one sweep over the ranges sorted by start
// marks every token that overlaps one of them.
export function tokenize(input, excludedRanges = []) {
  const text = typeof input === 'string' ? input : String(input ?? '');
  const ranges = [...(excludedRanges || [])].sort((a, b) => a.from - b.from);
  const tokens = [];
  let next = 0;
  let reach = -Infinity; // the furthest end among ranges starting before the token's end
  const words = new RegExp(WORD_RE.source, 'gu');
  for (let m = words.exec(text); m !== null; m = words.exec(text)) {
    const word = m[0];
    const from = m.index;
    const to = from + word.length;
    while (next < ranges.length && ranges[next].from < to) {
      reach = Math.max(reach, ranges[next].to);
      next += 1;
    }
    const excluded = reach > from;
    tokens.push({ text: word, from, to, excluded, eligible: !excluded && hasLetter(word) });
  }
  return tokens;
}

// A token starting with an ASCII letter has one; otherwise it is looked for.
function hasLetter(word) {
  const c = word.charCodeAt(0) | 0x20;
  return (c >= 0x61 && c <= 0x7A) || LETTER_RE.test(word);
}

// Letters and digits by code point; apostrophes and hyphens do not count.
export function countLettersDigits(word) {
  let count = 0;
  for (let i = 0; i < word.length; i += 1) {
    const c = word.charCodeAt(i);
    if ((c >= 0x61 && c <= 0x7A) || (c >= 0x41 && c <= 0x5A) || (c >= 0x30 && c <= 0x39)) {
      count += 1;
    } else if (c >= 0x80) {
      const cp = word.codePointAt(i);
      if (cp > 0xFFFF) i += 1;
      if (LETTER_OR_DIGIT_RE.test(String.fromCodePoint(cp))) count += 1;
    }
  }
  return count;
}
