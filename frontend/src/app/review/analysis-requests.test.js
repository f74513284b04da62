import assert from 'node:assert/strict';
import { test } from 'node:test';
import { buildOverrides } from './overrides.js';
import { mergeProofreading } from './proofreading-merge.js';

test('overrides: the profile, then the nine legacy rule switches, the speed and quotes', () => {
  const prefs = {
    activeProfile: 'essay',
    profiles: { essay: { yellowWords: 30, rules: { adverb: 'strict' } }, clear: { yellowWords: 10 } },
    wpm: 250,
    includeQuotes: true,
  };
  const legacy = JSON.parse('{"passive": false, "hedge": "off", "adverb": "loud", "yellowWords": 99, "redGrade": 1, "__proto__": {"x": 1}, "unknown": true}');
  assert.deepEqual(buildOverrides({ ruleOverrides: legacy }, prefs), {
    yellowWords: 30, rules: { adverb: 'strict' }, passive: false, hedge: 'off', readingWpm: 250, excludeQuotes: false,
  });
  const plain = buildOverrides({ ruleOverrides: null }, { wpm: 200 });
  assert.deepEqual(plain, { readingWpm: 200 });
  assert.equal(Object.hasOwn(plain, 'excludeQuotes'), false);
});

test('proofreading replaces engine notes of the same range and replacement only', () => {
  const note = (source, from, to, replacement) => ({ source, from, to, ...(replacement === undefined ? {} : { fix: { replacement } }) });
  const engine = [note('e-same', 4, 8, 'to'), note('e-other', 4, 8, 'so'), note('e-nofix', 10, 12), note('e-first', 0, 3, 'a')];
  const proof = [note('p-same', 4, 8, 'to'), note('p-nofix', 10, 12), note('p-early', 0, 2, 'x')];
  assert.deepEqual(mergeProofreading(engine, proof).map((n) => n.source), ['p-early', 'e-first', 'e-other', 'p-same', 'e-nofix', 'p-nofix']);
});
