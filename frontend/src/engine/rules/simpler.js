// Simpler words for formal ones (utilize, commence, numerous).
import { phrasePairs, phrasesIn, preserveCase } from './helpers.js';

export const SIMPLER = phrasePairs([
  ['utilize', 'use'],
  ['prior to', 'before'],
  ['commence', 'start'],
  ['subsequent to', 'after'],
  ['purchase', 'buy'],
  ['assistance', 'help'],
  ['demonstrate', 'show'],
  ['facilitate', 'help'],
  ['individual', 'person'],
  ['numerous', 'many'],
  ['sufficient', 'enough'],
  ['terminate', 'end'],
]);

const explanation = (simpler) => `Simpler alternative: “${simpler}” — keep original if meaning differs.`;

export function notes(pass) {
  if (!pass.ruleActive('simpler')) return [];
  const found = [];
  for (const { phrase, replacement } of SIMPLER) {
    for (const m of phrasesIn(pass, [phrase])) {
      if (!pass.allow('simpler', m.from, m.to, m.match)) continue;
      const simpler = preserveCase(m.match, replacement);
      found.push(pass.note({
        ruleId: 'simpler', category: 'simpler', from: m.from, to: m.to,
        explanation: explanation(replacement), alternatives: [simpler], fix: { replacement: simpler },
      }));
    }
  }
  return found;
}
