// Filler openings: a sentence that starts by announcing its point. When the
// rest of the sentence can stand alone, the note proposes it.
import { phrasesIn } from './helpers.js';
import { openingAlternative } from '../proposals/opening.js';

export const FILLER_OPENINGS = Object.freeze([
  'it is important to note that', 'it should be noted that', 'as a matter of fact',
]);

const EXPLANATION = 'Filler opening — consider starting directly with the point. Keep it if the emphasis matters.';

// The filler openings anywhere in the text that a note may cover, in phrase
// order, then text order; the wordiness rule leaves these to this rule.
export function fillerSpans(pass) {
  if (!pass.ruleActive('filler')) return [];
  return phrasesIn(pass, FILLER_OPENINGS).filter((m) => pass.allow('filler', m.from, m.to, m.match));
}

export function notes(pass) {
  const protectedTerms = [...pass.ignoredTerms, ...pass.personalWords];
  return fillerSpans(pass).map((span) => {
    const sentence = pass.sentenceAt.get(span.from);
    let proposal = null;
    if (sentence && !pass.structurallyQuoted(sentence.from, sentence.to)
      && !pass.structurallyMarked(sentence.from, sentence.to) && !pass.overlapsExcluded(sentence.from, sentence.to)) {
      proposal = openingAlternative(sentence.text, span.to - sentence.from, protectedTerms);
    }
    return pass.note({
      ruleId: 'filler', category: 'wordiness', from: span.from, to: proposal === null ? span.to : sentence.to,
      explanation: EXPLANATION,
      fix: proposal === null ? null : { replacement: proposal, kind: 'opening', confidence: 'heuristic' },
    });
  });
}
