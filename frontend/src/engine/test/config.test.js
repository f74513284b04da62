import { test } from 'node:test';
import assert from 'node:assert/strict';
import { MODES, getMode, applyOverrides, sentenceMark } from '../config.js';

test('getMode maps ids to presets', () => {
  for (const [id, want] of [['clear', 'clear'], ['essay', 'essay'], ['essays', 'essay'], ['social', 'clear'],
    ['default', 'clear'], [undefined, 'clear'], ['nonsense', 'clear']]) {
    assert.equal(getMode(id).id, want, String(id));
  }
});

test('MODES is deeply frozen', () => {
  assert.ok(Object.isFrozen(MODES) && Object.isFrozen(MODES.clear) && Object.isFrozen(MODES.essay.rules));
  assert.throws(() => { 'use strict'; MODES.clear.rules.passive = false; }, TypeError);
});

test('applyOverrides merges and flags customisation', () => {
  const cases = [
    ['essay', {}, { id: 'essay', yellowWords: 35, customized: false }],
    ['clear', { yellowWords: 25 }, { yellowWords: 25, customized: false }],
    ['clear', { yellowWords: 30 }, { yellowWords: 30, customized: true }],
    ['clear', { readingWpm: 300 }, { readingWpm: 300, customized: false }],
    ['clear', { excludeQuotes: false }, { excludeQuotes: false, customized: false }],
    ['clear', { rules: { passive: 'normal' } }, { customized: true }],
    ['clear', { rules: { newRule: true } }, { customized: true }],
    ['essays', { yellowWords: null, redWords: undefined }, { id: 'essay', yellowWords: 35, customized: false }],
    ['unknown', {}, { id: 'clear', label: 'Clear' }],
  ];
  for (const [mode, overrides, want] of cases) {
    const config = applyOverrides(mode, overrides);
    for (const [key, value] of Object.entries(want)) {
      assert.equal(config[key], value, `${mode} ${JSON.stringify(overrides)} ${key}`);
    }
  }
  assert.equal(applyOverrides('clear', { passive: false, rules: { passive: 'strict' } }).rules.passive, 'strict');
  assert.equal(applyOverrides('clear', { hedge: 'off' }).rules.hedge, 'off');
  assert.equal(MODES.clear.rules.hedge, 'note', 'presets stay untouched');
});

test('applyOverrides refuses invalid merged configurations', () => {
  const cases = [
    [{ yellowWords: 50 }, 'Invalid config: redWords must be >= yellowWords'],
    [{ yellowWords: 'many' }, 'Invalid config: yellowWords must be finite'],
    [{ redWords: 10, readingWpm: 450 }, 'Invalid config: redWords must be >= yellowWords; readingWpm 100–400'],
    [{ yellowGrade: 20 }, 'Invalid config: redGrade must be >= yellowGrade'],
    [{ readingWpm: Number.NaN }, 'Invalid config: readingWpm 100–400'],
    [{ readingWpm: '300' }, 'Invalid config: readingWpm 100–400'],
  ];
  for (const [overrides, message] of cases) {
    assert.throws(() => applyOverrides('clear', overrides), { message }, JSON.stringify(overrides));
  }
});

test('applyOverrides treats stored overrides as untrusted', () => {
  const hostile = JSON.parse('{"__proto__": {"polluted": 1}, "constructor": 5, "prototype": 2,'
    + ' "rules": {"__proto__": {"x": 1}, "adverb": false}}');
  const config = applyOverrides('clear', hostile);
  assert.equal(config.polluted, undefined);
  assert.equal({}.polluted, undefined);
  assert.equal(Object.hasOwn(config, 'constructor'), false);
  assert.equal(config.rules.adverb, false);
  for (const rules of ['strict', [true], 7, null]) {
    assert.deepEqual(applyOverrides('clear', { rules }).rules, MODES.clear.rules);
  }
  for (const overrides of [null, undefined, 'text', 42, [1, 2]]) {
    assert.equal(applyOverrides('clear', overrides).customized, false);
  }
});

test('sentenceMark follows the clear thresholds', () => {
  const clear = MODES.clear;
  const cases = [
    [40, null, 'red'], [39, 0, 'yellow'], [25, null, 'yellow'], [24, 11.9, null],
    [14, 16, 'red'], [14, 12, 'yellow'], [24, 15.99, 'yellow'], [13, 30, null], [20, null, null],
  ];
  for (const [words, grade, want] of cases) assert.equal(sentenceMark(words, grade, clear), want, `${words}/${grade}`);
});
