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

const SYLLABLE_LETTER = /[a-z\u00E0-\u00FF\u0101-\u017E]/;
const VOWEL_RUNS = /[aeiouy]+/g;
const isVowelOrY = (c) => c !== undefined && 'aeiouy'.includes(c);

export function countSimple(word) {
  if (!word) return 0;
  if (word in EXCEPTIONS) return EXCEPTIONS[word];
  if (word.length <= 2) return 1;
  let n = (word.match(VOWEL_RUNS) || []).length;
  const before = (suffix) => word[word.length - suffix.length - 1];
  if (word.endsWith('e') && n > 1 && !/[^aeiou]le$/.test(word)) n -= 1;
  if (word.endsWith('ed') && n > 1 && !SILENT_ED.has(word) && !word.endsWith('ted')
    && !word.endsWith('ded') && !isVowelOrY(before('ed'))) n -= 1;
  if (word.endsWith('es') && n > 1 && !isVowelOrY(before('es'))
    && !/(?:ses|shes|ches|xes|zes)$/.test(word)) n -= 1;
  return Math.max(n, 1);
}

export function countSyllables(token) {
  if (!token) return 0;
  let word = String(token).toLowerCase();
  let first = 0;
  while (first < word.length && !SYLLABLE_LETTER.test(word[first])) first += 1;
  let last = word.length - 1;
  while (last >= first && !SYLLABLE_LETTER.test(word[last])) last -= 1;
  if (last < first) return 0;
  word = word.slice(first, last + 1).replace(/['\u2019]s$/, '');
  if (word.includes('-')) {
    const sum = word.split('-').reduce((total, part) => total + countSimple(part), 0);
    return Math.max(sum, 1);
  }
  return countSimple(word);
}
