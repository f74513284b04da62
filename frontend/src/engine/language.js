// The language guess: whether the English rules and marks apply to a text.

export const NON_LATIN_SCRIPT_RANGES = Object.freeze([
  [0x0900, 0x097F], [0x3040, 0x30FF], [0x4E00, 0x9FFF], [0xAC00, 0xD7AF], [0x0600, 0x06FF],
  [0x0400, 0x04FF], [0x0370, 0x03FF], [0x0590, 0x05FF], [0x0E00, 0x0E7F],
].map((range) => Object.freeze(range)));

export const ENGLISH_FUNCTION_WORDS = Object.freeze([
  'the', 'a', 'and', 'of', 'to', 'in', 'is', 'it', 'you', 'that', 'for', 'on', 'with',
]);
const FUNCTION_WORDS = new Set(ENGLISH_FUNCTION_WORDS);

function codePointCount(text) {
  let count = 0;
  for (let i = 0; i < text.length; i += 1) {
    const unit = text.charCodeAt(i);
    // A low surrogate after a high one is the second half of one code point.
    if (!(unit >= 0xDC00 && unit <= 0xDFFF && i > 0 && text.charCodeAt(i - 1) >= 0xD800
      && text.charCodeAt(i - 1) <= 0xDBFF)) count += 1;
  }
  return count;
}

export function detectLanguage(text, eligibleTokens) {
  if (text.trim() === '') return { code: 'unknown', englishLikely: true };
  let nonLatin = 0;
  let accented = 0;
  for (let i = 0; i < text.length; i += 1) {
    const unit = text.charCodeAt(i);
    if (unit < 0x00C0) continue; // ASCII and Latin-1 punctuation: neither count
    if (unit <= 0x017E) {
      if (unit !== 0x00D7) accented += 1;
    } else if (NON_LATIN_SCRIPT_RANGES.some(([lo, hi]) => unit >= lo && unit <= hi)) {
      nonLatin += 1;
    }
  }
  if (nonLatin / Math.max(1, codePointCount(text)) > 0.3) {
    return { code: 'non-en', englishLikely: false, detail: 'non-Latin script majority' };
  }
  const words = eligibleTokens.length;
  const functionWords = eligibleTokens.filter((t) => FUNCTION_WORDS.has(t.text.toLowerCase())).length;
  if (words >= 20 && functionWords === 0 && accented > 0.2 * words) {
    return { code: 'non-en?', englishLikely: false, detail: 'non-English Latin diacritics without English function words' };
  }
  return { code: 'en', englishLikely: true };
}
