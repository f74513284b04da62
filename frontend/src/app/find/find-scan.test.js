import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { FIND_CAP, cleanFindQuery, findCountText, findMatchStarts, matchIndexFrom } from './find-scan.js';

describe('find scan', () => {
  test('matches are case folded, plain and do not overlap', () => {
    const cases = [
      ['aaaa', 'aa', [0, 2]],
      ['aaa', 'aa', [0]],
      ['The the THE tHe', 'the', [0, 4, 8, 12]],
      ['a.c abc', '.', [1]],
      ['a+b a+b', 'A+B', [0, 4]],
      ['nothing here', 'xyz', []],
      ['anything', '', []],
      ['short', 'longer than the text', []],
    ];
    for (const [text, query, expected] of cases) {
      assert.deepEqual(findMatchStarts(text, query), expected, `${JSON.stringify(query)} in ${JSON.stringify(text)}`);
    }
  });

  test('folding keeps offsets: a match after "İ" starts where it stands in the text', () => {
    const text = 'İİ İstanbul istanbul ISTANBUL x';
    const starts = findMatchStarts(text, 'istanbul');
    assert.deepEqual(starts, [3, 12, 21]);
    assert.deepEqual(starts.map((at) => text.slice(at, at + 'istanbul'.length)), ['İstanbul', 'istanbul', 'ISTANBUL']);
    assert.deepEqual(findMatchStarts(text, 'x'), [text.length - 1]);
    // The query folds the same way.
    assert.deepEqual(findMatchStarts('an istanbul', 'İSTANBUL'), [3]);
    assert.deepEqual(findMatchStarts('𐐨𐐀 x', '𐐀'), [0, 2]);
  });

  test('the scan stops at the cap', () => {
    const text = 'ab '.repeat(1500);
    const starts = findMatchStarts(text, 'ab');
    assert.equal(starts.length, FIND_CAP);
    assert.equal(starts[FIND_CAP - 1], (FIND_CAP - 1) * 3);
    assert.equal(findMatchStarts(text, 'b', 3).length, 3);
  });

  test('the count line', () => {
    const cases = [
      ['', 0, -1, ''],
      ['q', 0, -1, 'No matches'],
      ['q', 2, 0, '1 of 2'],
      ['q', 2, -1, '0 of 2'],
      ['q', 1000, 999, '1000 of 1000+'],
      ['q', 999, 0, '1 of 999'],
    ];
    for (const [query, count, index, expected] of cases) assert.equal(findCountText(query, count, index), expected);
  });

  test('line breaks leave the query; the first match from an offset wraps to the first', () => {
    assert.equal(cleanFindQuery('one\r\ntwo\n\nthree\r'), 'onetwothree');
    assert.deepEqual([0, 4, 5, 9].map((offset) => matchIndexFrom([2, 5, 8], offset)), [0, 1, 1, 0]);
  });
});
