// Wordy phrases, each with a shorter wording or none (the phrase can be cut).
import { phrasePairs, phrasesIn, preserveCase, rangeIndex } from './helpers.js';
import { fillerSpans } from './filler.js';

// A null replacement means the phrase can simply be cut.
export const WORDINESS = phrasePairs([
  ['in order to', 'to'],
  ['due to the fact that', 'because'],
  ['at this point in time', 'now'],
  ['in the event that', 'if'],
  ['in spite of the fact that', 'although'],
  ['it is important to note that', null],
  ['for all intents and purposes', null],
  ['in the process of', null],
  ['a large number of', 'many'],
  ['a small number of', 'few'],
  ['has the ability to', 'can'],
  ['is able to', 'can'],
  ['make use of', 'use'],
  ['take into consideration', 'consider'],
  ['with regard to', 'about'],
  ['in regards to', 'about'],
  ['as a matter of fact', null],
  ['by means of', 'by'],
]);

const CUT_EXPLANATION = 'Wordy — consider cutting.';
const explanation = (replacement) => `Wordy — consider “${replacement}”.`;

// A phrase that opens a noted filler opening gets the filler note instead.
export function notes(pass) {
  if (!pass.ruleActive('wordiness')) return [];
  const fillers = rangeIndex(fillerSpans(pass));
  const found = [];
  for (const { phrase, replacement } of WORDINESS) {
    for (const m of phrasesIn(pass, [phrase])) {
      if (!pass.allow('wordiness', m.from, m.to, m.match)) continue;
      if (fillers.overlaps(m.from, m.to)) continue;
      found.push(pass.note({
        ruleId: 'wordiness', category: 'wordiness', from: m.from, to: m.to,
        explanation: replacement === null ? CUT_EXPLANATION : explanation(replacement),
        alternatives: replacement === null ? [] : [replacement],
        fix: replacement === null ? null : { replacement: preserveCase(m.match, replacement) },
      }));
    }
  }
  return found;
}
