import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeIssue, dedupeSort, inRanges, rangeIndex, lowerCaseCopy, countWordRuns } from '../rules/helpers.js';
import { excludedFully, preserveCase } from '../analyze.js';

const issue = (ruleId, from, to, severity = 'review') => makeIssue({ ruleId, category: 'c', severity, from, to, text: 'abcdefghij', explanation: 'e' });

test('makeIssue forms the id and defaults', () => {
  assert.deepEqual(makeIssue({ ruleId: 'passive', category: 'passive', from: 2, to: 5, text: 'abcdefg', explanation: 'x' }), {
    id: 'passive@2-5', ruleId: 'passive', category: 'passive', severity: 'review', confidence: 'heuristic',
    from: 2, to: 5, exactText: 'cde', explanation: 'x', alternatives: [], fix: null,
  });
});

test('dedupeSort: final order', () => {
  const notes = [issue('b', 3, 4, 'info'), issue('a', 3, 4), issue('a', 3, 4), issue('c', 1, 2), issue('x', 0, 0),
    issue('paragraph-long', 0, 0, 'info'), issue('d', 3, 5)];
  assert.deepEqual(dedupeSort(notes).map((n) => n.id), ['paragraph-long@0-0', 'c@1-2', 'a@3-4', 'd@3-5', 'b@3-4']);
  // Of one rule's notes on one span the first made stays, whatever follows.
  const repeats = [issue('a', 2, 4, 'info'), issue('b', 2, 3), issue('a', 2, 4), issue('b', 2, 3, 'info')];
  assert.deepEqual(dedupeSort(repeats).map((n) => [n.id, n.severity]), [['b@2-3', 'review'], ['a@2-4', 'info']]);
});

test('word runs counted in place equal the patterns', () => {
  const texts = ["don't stop", 'well-known 2024', 'rock\u2019n\u2019roll', "'quoted' it's", 'cafe\u0301 \u00e9t\u00e9',
    '\u{1D400}\u{1D401} x', '\u65E5\u672C \u8A9E', "a''b a'", '\uD800a', '', '\u0663\u0664 \u0660'];
  for (const text of texts) {
    assert.equal(countWordRuns(text), (text.match(/[\p{L}\p{N}]+/gu) || []).length, text);
    assert.equal(countWordRuns(text, 0, text.length, true),
      (text.match(/[\p{L}\p{N}]+(?:['\u2019][\p{L}\p{N}]+)*/gu) || []).length, `${text} (apostrophes join)`);
  }
  assert.equal(countWordRuns('one two. three four', 5, 12), 2);
});

test('overlap and coverage tests', () => {
  const ranges = [{ from: 10, to: 20 }, { from: 0, to: 3 }, { from: 2, to: 5 }, { from: 30, to: 40 }];
  const index = rangeIndex(ranges);
  const cases = [[[5, 10], false], [[4, 6], true], [[19, 21], true], [[20, 30], false], [[25, 25], false], [[35, 35], true]];
  for (const [[from, to], want] of cases) {
    assert.equal(inRanges(ranges, from, to), want, `${from}-${to}`);
    assert.equal(index.overlaps(from, to), want, `index ${from}-${to}`);
  }
  assert.deepEqual([index.within(11, 20), index.within(1, 4), index.within(15, 21)], [true, false, false]);
  assert.deepEqual([excludedFully(ranges, 0, 5), excludedFully(ranges, 0, 6), excludedFully(ranges, 7, 7),
    excludedFully([{ from: 0, to: 5 }, { from: 5, to: 9 }], 1, 9)], [true, false, true, true]);
});

test('lower-case copy keeps every offset', () => {
  const text = 'İstanbul: İn order to go, ΑΣ.';
  const lower = lowerCaseCopy(text);
  assert.equal(lower.length, text.length);
  assert.equal(lower.indexOf('in order to'), text.indexOf('İn order to'));
  assert.equal(lower.slice(0, 8), 'istanbul');
});

test('preserveCase', () => {
  const cases = [['In order to', 'to', 'To'], ['in order to', 'to', 'to'], ['3 items', 'few', 'Few'],
    ['', 'to', 'to'], ['Utilize', '', ''], ['Éclair', 'éa', 'Éa']];
  for (const [written, replacement, want] of cases) assert.equal(preserveCase(written, replacement), want, written);
});
