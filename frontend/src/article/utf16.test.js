import test from 'node:test';
import assert from 'node:assert/strict';
import { cutUtf16, lastUtf16, parseWellFormedJson, replaceLoneSurrogates, wellFormed } from './utf16.js';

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

test('lone surrogates become U+FFFD and pairs stay', () => {
  const cases = [
    // [text, well-formed]
    ['plain', 'plain'],
    ['a😀b', 'a😀b'],
    ['a\ud83db', 'a\ufffdb'],
    ['a\ude00b', 'a\ufffdb'],
    ['\ude00\ud83d', '\ufffd\ufffd'],
    ['\ud83d\ud83d\ude00', '\ufffd😀'],
    ['end\ud83d', 'end\ufffd'],
    ['', ''],
  ];
  for (const [text, expected] of cases) {
    assert.equal(wellFormed(text), expected, JSON.stringify(text));
    assert.equal(replaceLoneSurrogates(text), expected, `fallback ${JSON.stringify(text)}`);
  }
});

test('a parsed JSON file holds only well-formed texts, keys included', () => {
  const value = parseWellFormedJson('{"body":"x\\ud800y","list":["\\udc00",1],"k\\ud800":{"__proto__":"\\ud800"}}');
  assert.equal(value.body, 'x\ufffdy');
  assert.deepEqual(value.list, ['\ufffd', 1]);
  assert.deepEqual(Object.keys(value), ['body', 'list', 'k\ufffd']);
  assert.equal(Object.getPrototypeOf(value['k\ufffd']), Object.prototype);
  assert.equal(Object.getOwnPropertyDescriptor(value['k\ufffd'], '__proto__').value, '\ufffd');
  assert.ok(JSON.stringify(value).isWellFormed());
});
