import { test } from 'node:test';
import assert from 'node:assert/strict';
import { countSyllables } from '../syllables.js';
import { ari, fleschKincaid, colemanLiau, smog, displayGrade, shouldSuppressGrade } from '../readability.js';

test('syllable counts', () => {
  const cases = {
    Queue: 1, the: 1, approximately: 5, "Rivera's": 3, 'Rivera\u2019s': 3, 'well-known': 2, 'e-mail': 2,
    rhythm: 1, b2b: 1, '\u041F\u0440\u0438\u0432\u0435\u0442': 0, jumped: 1, wanted: 2, played: 1,
    table: 2, makes: 1, boxes: 2, wicked: 2, '': 0, added: 2, cake: 1, Idea: 3, ok: 1,
    ale: 1, crashes: 2, "'quoted'": 2, "zoo's": 1, caf\u00e9: 1, 'a-': 1,
  };
  for (const [word, want] of Object.entries(cases)) assert.equal(countSyllables(word), want, word);
});

test('readability indices', () => {
  const close = (actual, want) => assert.ok(Math.abs(actual - want) < 1e-9, `${actual} vs ${want}`);
  close(ari(100, 5, 450), 9.765);
  close(fleschKincaid(100, 5, 150), 0.39 * 20 + 11.8 * 1.5 - 15.59);
  close(colemanLiau(100, 5, 450), 0.0588 * 450 - 0.296 * 5 - 15.8);
  close(smog(30, 10), 1.043 * Math.sqrt(10) + 3.1291);
  for (const value of [ari(0, 5, 1), ari(10, 0, 1), fleschKincaid(0, 1, 1), colemanLiau(0, 1, 1), smog(0, 3)]) {
    assert.equal(value, null);
  }
});

test('displayed grade', () => {
  const cases = [[8.0, '8', 8], [8.01, '9', 9], [12.0, '12', 12], [12.2, 'College+', 13], [-3, '1', 1],
    [1, '1', 1], [9.765, '10', 10], [8.0000000001, '8', 8]];
  for (const [raw, label, value] of cases) assert.deepEqual(displayGrade(raw), { label, value, raw }, String(raw));
  for (const raw of [null, undefined, Number.NaN, Infinity]) assert.equal(displayGrade(raw), null);
  assert.deepEqual([shouldSuppressGrade(99, 10), shouldSuppressGrade(100, 4), shouldSuppressGrade(100, 5)], [true, true, false]);
});
