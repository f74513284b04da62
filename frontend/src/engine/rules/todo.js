// Placeholder markers, noted wherever they stand (code, headings, quotes,
// addresses): only ignoring the rule silences them, so no filter applies.
import { phrasesIn } from './helpers.js';

export const TODO_PATTERNS = Object.freeze(['TODO', 'FIXME', 'PLACEHOLDER', 'XXX', '[ ... ]', 'TBD']);

const EXPLANATION = 'Placeholder marker — resolve before sharing.';

export function notes(pass) {
  if (!pass.ruleActive('todo')) return [];
  return phrasesIn(pass, TODO_PATTERNS)
    .map((m) => pass.note({ ruleId: 'todo', category: 'todo', from: m.from, to: m.to, explanation: EXPLANATION }));
}
