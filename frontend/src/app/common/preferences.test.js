import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  defaultPrefs, presentationPrefs, sanitizeOverrides, sanitizePrefs, sanitizeWorkspace,
} from './preferences.js';

describe('sanitizePrefs', () => {
  test('drops invalid and unknown keys, keeping the current values', () => {
    const current = defaultPrefs();
    const result = sanitizePrefs({ fontSize: 30, theme: 'neon', wpm: 250, shoe: 1, autosave: false }, current);
    assert.equal(result.fontSize, 16);
    assert.equal(result.theme, 'system');
    assert.equal(result.wpm, 250);
    assert.equal(result.autosave, false);
    assert.equal(Object.hasOwn(result, 'shoe'), false);
  });

  test('a value that is not an object resets the profile keys only', () => {
    const current = { ...defaultPrefs(), activeProfile: 'essay', profiles: { essay: { targetGrade: 9 } }, fontSize: 20 };
    for (const value of [null, 7, 'x', [1]]) {
      const result = sanitizePrefs(value, current);
      assert.equal(result.activeProfile, 'clear');
      assert.deepEqual(result.profiles, {});
      assert.equal(result.fontSize, 20);
    }
  });

  const thresholdCases = [
    ['both out of order go', 'clear', { yellowWords: 60, redWords: 40 }, {}],
    ['equal values stay', 'clear', { yellowWords: 40, redWords: 40 }, { yellowWords: 40, redWords: 40 }],
    ['a lone value out of order with the preset goes', 'clear', { yellowWords: 45, targetGrade: 9 }, { targetGrade: 9 }],
    ['the same value fits the essay preset', 'essay', { yellowWords: 45 }, { yellowWords: 45 }],
    ['a lone very-high grade below the preset goes', 'clear', { redGrade: 10 }, {}],
    ['out of range and non-numbers go', 'clear', { targetGrade: 0, minGradeWords: '12', redGrade: 20.5 }, { redGrade: 20.5 }],
  ];
  for (const [name, key, entry, expected] of thresholdCases) {
    test(`thresholds: ${name}`, () => {
      const result = sanitizePrefs({ profiles: { [key]: entry } }, defaultPrefs());
      assert.deepEqual(result.profiles[key], expected);
    });
  }

  test('rules keep allowed settings; hedge alone takes off and note; other entries stay', () => {
    const result = sanitizePrefs({
      profiles: {
        clear: { rules: { passive: 'note', adverb: 'strict', hedge: 'off', wat: true, todo: false } },
        essay: [1],
        other: { a: 1 },
      },
    }, defaultPrefs());
    assert.deepEqual(result.profiles.clear, { rules: { adverb: 'strict', todo: false, hedge: 'off' } });
    assert.equal(Object.hasOwn(result.profiles, 'essay'), false);
    assert.deepEqual(result.profiles.other, { a: 1 });
  });

  test('untrusted keys never reach a prototype', () => {
    const value = JSON.parse('{"__proto__": {"polluted": 1}, "profiles": {"__proto__": {"x": 1}, "clear": {"constructor": 5}}}');
    const result = sanitizePrefs(value, defaultPrefs());
    assert.equal({}.polluted, undefined);
    assert.equal(Object.getPrototypeOf(result.profiles), Object.prototype);
    assert.deepEqual(Object.keys(result.profiles), ['clear']);
    assert.deepEqual(result.profiles.clear, {});
  });
});

describe('sanitizeWorkspace', () => {
  test('ids, numbers and fields', () => {
    const ws = sanitizeWorkspace({
      activeId: 'a/b',
      positions: {
        'good-1': { start: 5e9, end: -1, scroll: Infinity, reading: 'yes', review: 'review', reviewer: 'structure', page: 3 },
        'has space': { start: 1 },
        constructor: { start: 2 },
        bad: 5,
      },
    });
    assert.equal(ws.activeId, '');
    assert.deepEqual([...ws.positions.keys()], ['good-1', 'constructor']);
    assert.deepEqual(ws.positions.get('good-1'), { start: 100000000, page: 3, reading: false, review: 'review', reviewer: 'structure' });
    assert.deepEqual(ws.positions.get('constructor'), { start: 2, reading: false, review: 'write', reviewer: 'clarity' });
  });

  test('beyond 1,000 entries the first added fall out, and the stored form keeps the rest', () => {
    const positions = {};
    for (let i = 0; i < 1001; i += 1) positions[`a-${i}`] = { start: i };
    const ws = sanitizeWorkspace({ activeId: 'a-5', positions });
    assert.equal(ws.positions.size, 1000);
    assert.equal(ws.positions.has('a-0'), false);
    const stored = presentationPrefs({ ...defaultPrefs(), workspace: ws });
    assert.equal(Object.keys(stored.workspace.positions).length, 1000);
    assert.equal(stored.workspace.activeId, 'a-5');
    for (const key of ['activeProfile', 'profiles', 'spelling', 'grammar', 'proofreadingDialect', 'includeQuotes']) {
      assert.equal(Object.hasOwn(stored, key), false);
    }
  });
});

test('sanitizeOverrides keeps the eight rules as booleans and hedge as note or off', () => {
  assert.deepEqual(sanitizeOverrides({ passive: false, adverb: 'strict', hedge: 'note', wat: true }), { passive: false, hedge: 'note' });
  assert.deepEqual(sanitizeOverrides([true]), {});
});

test('stored rule maps list the eight switches, then hedge, whatever order they came in', () => {
  const order = ['passive', 'adverb', 'intensifier', 'wordiness', 'filler', 'simpler', 'repeated', 'todo', 'hedge'];
  const scrambled = Object.fromEntries([...order].reverse().map((rule) => [rule, rule === 'hedge' ? 'off' : false]));
  const { rules } = sanitizePrefs({ profiles: { clear: { rules: scrambled } } }, defaultPrefs()).profiles.clear;
  assert.deepEqual(Object.keys(rules), order);
  assert.deepEqual(Object.keys(sanitizeOverrides(scrambled)), order);
});
