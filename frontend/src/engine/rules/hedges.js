// Hedges: words that soften a claim; worth keeping only for real uncertainty.
import { phrasesIn } from './helpers.js';

export const HEDGES = Object.freeze([
  'i think', 'maybe', 'probably', 'may', 'appears to', 'seems to', 'suggests', 'might', 'could', 'possibly',
  'perhaps', 'in my opinion',
]);

const EXPLANATION = 'Hedge — keep if it expresses real uncertainty.';

// "May" is the month unless a sentence opens with it and no number follows.
const SPACE_THEN_DIGIT = /\s+\d/y;
const isMonth = (pass, m) => {
  if (m.match !== 'May') return false;
  SPACE_THEN_DIGIT.lastIndex = m.to;
  return !pass.sentenceAt.has(m.from) || SPACE_THEN_DIGIT.test(pass.text);
};

export function notes(pass) {
  if (!pass.ruleActive('hedge')) return [];
  const found = [];
  for (const phrase of HEDGES) {
    for (const m of phrasesIn(pass, [phrase])) {
      if (!pass.allow('hedge', m.from, m.to, m.match)) continue;
      if (phrase === 'may' && isMonth(pass, m)) continue;
      found.push(pass.note({ ruleId: 'hedge', category: 'hedge', from: m.from, to: m.to, explanation: EXPLANATION }));
    }
  }
  return found;
}
