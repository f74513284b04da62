import test from 'node:test';
import assert from 'node:assert/strict';
import { cutUtf16, lastUtf16 } from './utf16.js';

test('cutting to a UTF-16 length keeps surrogate pairs whole', () => {
  const cases = [
    // [text, length, first units, last units]
    ['abc', 5, 'abc', 'abc'],
    ['abc', 2, 'ab', 'bc'],
    ['a😀b', 2, 'a', 'b'],
    ['a😀b', 3, 'a😀', '😀b'],
    ['😀', 1, '', ''],
    ['😀😀', 3, '😀', '😀'],
    ['abc', 0, '', ''],
  ];
  for (const [text, length, head, tail] of cases) {
    assert.equal(cutUtf16(text, length), head, `cut ${text} ${length}`);
    assert.equal(lastUtf16(text, length), tail, `last ${text} ${length}`);
  }
});
