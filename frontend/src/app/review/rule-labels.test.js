import assert from 'node:assert/strict';
import { test } from 'node:test';
import { ruleLabel } from './rule-labels.js';

test('rule labels: the table, proofreading names spelled out, anything else as it is', () => {
  const cases = [
    ['', 'Unknown rule'],
    [undefined, 'Unknown rule'],
    ['passive', 'Passive voice'],
    ['adverb', 'Adverbs (-ly)'],
    ['sentence-long-red', 'Very long sentences'],
    ['paragraph-long', 'Paragraph length summary'],
    ['character-budget', 'Character budget'],
    ['linter:AbcDef_ghi', 'Proofreading: Abc Def ghi'],
    ['linter:SpellCheck', 'Proofreading: Spell Check'],
    // Only a lower-case letter before an upper-case one gets a space.
    ['linter:ABCdef', 'Proofreading: ABCdef'],
    ['linter:a1B', 'Proofreading: a1B'],
    ['linter:', 'Proofreading: '],
    ['opening-prompt', 'opening-prompt'],
    ['Linter:AbcDef', 'Linter:AbcDef'],
    ['constructor', 'constructor'],
    ['toString', 'toString'],
  ];
  for (const [id, label] of cases) assert.equal(ruleLabel(id), label, String(id));
});
