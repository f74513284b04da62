// Repeated words: the same word twice in a row ("the the").
import { lowerCaseCopy } from './helpers.js';

const INTENTIONAL = 'Repeated word — “had had” / “that that” can be intentional; review.';
const DUPLICATE = 'Repeated word — possible duplicate.';

// Pairs { from, to, word } of the same eligible word twice in a row; a token
// that is not eligible in between breaks the run.
export function findRepeated(tokens) {
  const pairsFound = [];
  let previousWord = null;
  let previousFrom = 0;
  for (const token of tokens) {
    if (!token.eligible) { previousWord = null; continue; }
    const word = lowerCaseCopy(token.text);
    if (previousWord === word) pairsFound.push({ from: previousFrom, to: token.to, word });
    previousWord = word;
    previousFrom = token.from;
  }
  return pairsFound;
}

export function notes(pass) {
  if (!pass.ruleActive('repeated')) return [];
  const { text } = pass;
  const found = [];
  for (const pair of findRepeated(pass.tokens)) {
    // Both words have the same length-keeping lower case, hence the same length.
    const firstEnd = pair.from + pair.word.length;
    const gap = text.slice(firstEnd, pair.to - pair.word.length);
    if (gap === '' || !/^\s+$/.test(gap)) continue;
    if (/\n\s*\n/.test(text.slice(pair.from, pair.to))) continue;
    if (!pass.allow('repeated', pair.from, pair.to)) continue;
    const first = text.slice(pair.from, firstEnd);
    found.push(pass.note({
      ruleId: 'repeated', category: 'repeated', from: pair.from, to: pair.to,
      explanation: pair.word === 'had' || pair.word === 'that' ? INTENTIONAL : DUPLICATE,
      alternatives: [first], fix: { replacement: first },
    }));
  }
  return found;
}
