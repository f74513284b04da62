// Long-sentence notes: every marked sentence, with a split proposal where
// the sentence is plain prose that splits cleanly at one clause boundary.
import { sentenceAlternatives } from '../proposals/sentence-split.js';

const SPLIT_EXPLANATION = 'This proposal replaces one clause boundary with a full stop and retains the '
  + 'connecting words. Compare the meaning and rhythm in context before applying.';
const LONG_EXPLANATION = 'Lengthy sentence — look for a complete thought to split off. Keep conditions, '
  + 'qualifications and cause-and-effect relationships together.';

export function notes(pass) {
  const found = [];
  for (const sentence of pass.sentences) {
    if (!sentence.mark || sentence.excluded) continue;
    if (pass.excludeQuotes && sentence.inQuote) continue;
    const ruleId = sentence.mark === 'red' ? 'sentence-long-red' : 'sentence-long-yellow';
    if (!pass.allow(ruleId, sentence.from, sentence.to)) continue;
    const proposals = pass.structurallyQuoted(sentence.from, sentence.to)
      || pass.structurallyMarked(sentence.from, sentence.to)
      ? []
      : sentenceAlternatives(sentence.text);
    found.push(pass.note({
      ruleId, category: 'sentence', confidence: 'deterministic', from: sentence.from, to: sentence.to,
      explanation: proposals.length ? SPLIT_EXPLANATION : LONG_EXPLANATION,
      alternatives: proposals,
      fix: proposals.length
        ? { replacement: proposals[0], replacements: proposals, kind: 'structural', confidence: 'heuristic' }
        : null,
    }));
  }
  return found;
}
