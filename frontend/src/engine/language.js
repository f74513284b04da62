// The language guess: whether the English rules and marks apply to a text.

export const NON_LATIN_SCRIPT_RANGES = Object.freeze([
  [0x0900, 0x097F], [0x3040, 0x30FF], [0x4E00, 0x9FFF], [0xAC00, 0xD7AF], [0x0600, 0x06FF],
  [0x0400, 0x04FF], [0x0370, 0x03FF], [0x0590, 0x05FF], [0x0E00, 0x0E7F],
].map((range) => Object.freeze(range)));

export const ENGLISH_FUNCTION_WORDS = Object.freeze([
  'the', 'a', 'and', 'of', 'to', 'in', 'is', 'it', 'you', 'that', 'for', 'on', 'with',
]);
const FUNCTION_WORDS = new Set(ENGLISH_FUNCTION_WORDS);

// The ranges as one flat list sorted by start, for a walk that stops at the
// first range above the unit.
const SORTED_BOUNDS = [...NON_LATIN_SCRIPT_RANGES].sort((a, b) => a[0] - b[0]).flat();
function inNonLatinScript(unit) {
  for (let i = 0; i < SORTED_BOUNDS.length; i += 2) {
    if (unit < SORTED_BOUNDS[i]) return false;
    if (unit <= SORTED_BOUNDS[i + 1]) return true;
  }
  return false;
}

// What the guess reads from a text: whether it has anything but white
// space, its non-Latin and accented units, its code points, its eligible
// words and whether one of them is a function word. Counts of texts cut
// after a line feed add up to the counts of the whole.
export function languageCounts(text, eligibleTokens) {
  let nonLatin = 0;
  let accented = 0;
  let codePoints = 0;
  for (let i = 0; i < text.length; i += 1) {
    const unit = text.charCodeAt(i);
    // A low surrogate after a high one is the second half of one code point.
    if (!(unit >= 0xDC00 && unit <= 0xDFFF && i > 0 && text.charCodeAt(i - 1) >= 0xD800
      && text.charCodeAt(i - 1) <= 0xDBFF)) codePoints += 1;
    if (unit < 0x00C0) continue; // ASCII and Latin-1 punctuation: neither count
    if (unit <= 0x017E) {
      if (unit !== 0x00D7) accented += 1;
    } else if (unit < 0xD800 && inNonLatinScript(unit)) {
      nonLatin += 1;
    }
  }
  return {
    visible: /\S/.test(text),
    nonLatin,
    accented,
    codePoints,
    words: eligibleTokens.length,
    functionWord: eligibleTokens.some((t) => FUNCTION_WORDS.has(t.text.toLowerCase())),
  };
}

export function languageOfCounts(counts) {
  if (!counts.visible) return { code: 'unknown', englishLikely: true };
  if (counts.nonLatin / Math.max(1, counts.codePoints) > 0.3) {
    return { code: 'non-en', englishLikely: false, detail: 'non-Latin script majority' };
  }
  if (counts.words >= 20 && counts.accented > 0.2 * counts.words && !counts.functionWord) {
    return { code: 'non-en?', englishLikely: false, detail: 'non-English Latin diacritics without English function words' };
  }
  return { code: 'en', englishLikely: true };
}

export function detectLanguage(text, eligibleTokens) {
  return languageOfCounts(languageCounts(text, eligibleTokens));
}
