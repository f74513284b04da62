// Syllable counts for the readability formulas: a word list of exceptions,
// then vowel runs with the usual silent-ending corrections.

export const EXCEPTIONS = Object.freeze(Object.assign(Object.create(null), {
  the: 1, a: 1, i: 1, people: 2, every: 2, everywhere: 3, business: 2, different: 3,
  beautiful: 3, family: 3, friendly: 2, lovely: 2, lonely: 2, lively: 2, likely: 2, only: 2,
  early: 2, poetry: 3, science: 2, quiet: 2, orange: 2, chocolate: 3, vegetable: 4,
  interesting: 4, interested: 4, tired: 1, bored: 1, married: 2, surprising: 3, measured: 2,
  collected: 3, written: 2, sent: 1, being: 2, because: 2, about: 2, above: 2, again: 2,
  really: 3, very: 2, idea: 3, real: 2, hour: 1, our: 1, their: 1, there: 1, queue: 1, one: 1,
  two: 1, three: 1, seven: 2, eleven: 3, suggests: 2, approximately: 5, estimate: 3, means: 1,
}));

export const SILENT_ED_EXCEPTIONS = Object.freeze([
  'wicked', 'naked', 'learned', 'beloved', 'blessed', 'crooked', 'ragged', 'wretched', 'sacred',
  'rugged', 'jagged', 'dogged',
]);
const SILENT_ED = new Set(SILENT_ED_EXCEPTIONS);

// Syllable letters: a to z, U+00E0 to U+00FF and U+0101 to U+017E.
const isSyllableLetter = (c) => (c >= 0x61 && c <= 0x7A) || (c >= 0xE0 && c <= 0xFF) || (c >= 0x101 && c <= 0x17E);
const isVowelOrY = (c) => c === 0x61 || c === 0x65 || c === 0x69 || c === 0x6F || c === 0x75 || c === 0x79;
const isVowel = (c) => c !== 0x79 && isVowelOrY(c);

// Maximal runs of a, e, i, o, u and y.
function vowelRuns(word) {
  let runs = 0;
  let inRun = false;
  for (let i = 0; i < word.length; i += 1) {
    const vowel = isVowelOrY(word.charCodeAt(i));
    if (vowel && !inRun) runs += 1;
    inRun = vowel;
  }
  return runs;
}

const SILENT_E_KEPT = ['ses', 'shes', 'ches', 'xes', 'zes'];

export function countSimple(word) {
  if (!word) return 0;
  if (word in EXCEPTIONS) return EXCEPTIONS[word];
  if (word.length <= 2) return 1;
  let n = vowelRuns(word);
  const end = word.length;
  // The code unit before a suffix of `length` units (NaN when there is none).
  const before = (length) => word.charCodeAt(end - length - 1);
  // A final "e" is silent unless a consonant and "le" end the word (table).
  if (word.endsWith('e') && n > 1 && !(word.endsWith('le') && end >= 3 && !isVowel(before(2)))) n -= 1;
  if (word.endsWith('ed') && n > 1 && !SILENT_ED.has(word) && !word.endsWith('ted')
    && !word.endsWith('ded') && !isVowelOrY(before(2))) n -= 1;
  if (word.endsWith('es') && n > 1 && !isVowelOrY(before(2))
    && !SILENT_E_KEPT.some((ending) => word.endsWith(ending))) n -= 1;
  return Math.max(n, 1);
}

export function countSyllables(token) {
  if (!token) return 0;
  let word = String(token).toLowerCase();
  let first = 0;
  while (first < word.length && !isSyllableLetter(word.charCodeAt(first))) first += 1;
  let last = word.length - 1;
  while (last >= first && !isSyllableLetter(word.charCodeAt(last))) last -= 1;
  if (last < first) return 0;
  word = word.slice(first, last + 1);
  if (word.endsWith("'s") || word.endsWith('\u2019s')) word = word.slice(0, -2);
  if (word.includes('-')) {
    const sum = word.split('-').reduce((total, part) => total + countSimple(part), 0);
    return Math.max(sum, 1);
  }
  return countSimple(word);
}
