import test from 'node:test';
import assert from 'node:assert/strict';
import {
  tsDisplay, tsSourceOffset, tsDisplayOffset, tsAcceptInput, tsLocalEnding,
} from './text-state.js';
import { seededRandom, testSeeds } from '../../../tests/lib/seeded-random.js';

test('tsDisplay turns every line ending into one LF', () => {
  assert.equal(tsDisplay('a\r\nb\rc\n'), 'a\nb\nc\n');
  assert.equal(tsDisplay('\r\r\n\n'), '\n\n\n');
  assert.equal(tsDisplay(''), '');
  assert.throws(() => tsDisplay(null), { name: 'TypeError', message: 'Article body must be text.' });
});

test('offsets between canonical and displayed text', () => {
  const body = 'a\r\nb';
  const source = [[0, 0], [1, 1], [2, 3], [3, 4]];
  for (const [shown, canonical] of source) assert.equal(tsSourceOffset(body, shown), canonical);
  const display = [[0, 0], [1, 1], [2, 2], [3, 2], [4, 3]];
  for (const [canonical, shown] of display) assert.equal(tsDisplayOffset(body, canonical), shown);
  assert.equal(tsSourceOffset('a\rb', 2), 2);
  assert.equal(tsSourceOffset('plain', 5), 5);

  assert.throws(() => tsSourceOffset(body, 4), { name: 'RangeError', message: 'Display offset is outside the article.' });
  assert.throws(() => tsSourceOffset('plain', 6), { name: 'RangeError', message: 'Display offset is outside the article.' });
  for (const [text, offset] of [[body, -1], [body, 1.5], [body, '1'], [null, 0]]) {
    assert.throws(() => tsSourceOffset(text, offset), { name: 'RangeError', message: 'Invalid display offset.' });
  }
  for (const [text, offset] of [[body, -1], [body, 5], ['plain', 6], [body, NaN], [1, 0]]) {
    assert.throws(() => tsDisplayOffset(text, offset), { name: 'RangeError', message: 'Invalid source offset.' });
  }
});

test('tsLocalEnding: the next line ending decides, else the previous one', () => {
  const cases = [
    ['a\r\nb\nc', 0, '\r\n'],
    ['a\r\nb\nc', 3, '\n'],
    ['a\r\nb\rc', 3, '\r'],
    ['a\r\nb', 4, '\r\n'],
    ['a\nb', 3, '\n'],
    ['a\rb', 3, '\r'],
    ['plain', 2, '\n'],
    ['', 0, '\n'],
  ];
  for (const [text, at, ending] of cases) assert.equal(tsLocalEnding(text, at), ending, JSON.stringify([text, at]));
});

test('tsAcceptInput keeps the line endings around the change', () => {
  const cases = [
    ['a new break takes the CR LF found before it', 'a\r\nb', 'a\nX\nb', 'a\r\nX\r\nb'],
    ['CR-only bodies get CR', 'one\rtwo', 'one\rtwo\nthree', 'one\rtwo\rthree'],
    ['a body without endings gets LF', 'one', 'one\ntwo', 'one\ntwo'],
    ['in a mixed body the next ending decides', 'a\nb\r\nc', 'a\nb!\nX\nc', 'a\nb!\r\nX\r\nc'],
    ['deleting a break removes the whole pair', 'a\r\nb', 'ab', 'ab'],
    ['a paste with CR LF that changes nothing returns the old body', 'a\r\nb', 'a\r\nb', 'a\r\nb'],
    ['pasted CR LF is normalised first', 'a\rb', 'a\r\nX\r\nb', 'a\rX\rb'],
    ['emoji in the change', 'x😀\r\ny', 'x😃\ny', 'x😃\r\ny'],
    // Joins of a lone CR with an LF would otherwise fuse into one break.
    ['Enter after a CR line with an LF line next', 'a\rb\nc', 'a\n\nb\nc', 'a\r\r\nb\nc'],
    ['deleting between a lone CR and an LF', 'a\rX\nb', 'a\n\nb', 'a\r\r\nb'],
  ];
  for (const [label, old, typed, expected] of cases) {
    const result = tsAcceptInput(old, typed);
    assert.equal(JSON.stringify(result), JSON.stringify(expected), label);
    assert.equal(tsDisplay(result), tsDisplay(typed), `${label}: shows what was typed`);
  }
  assert.throws(() => tsAcceptInput(1, 'a'), { name: 'TypeError', message: 'Article body must be text.' });
});

// Random canonical text built from whole pieces, so the test knows the
// canonical offset of every displayed offset without the code under test.
const TEXT = ['a', 'b', ' ', 'word', '😀', '𝒜', '👍🏽', 'é'];
const ENDINGS = ['\r\n', '\n', '\r'];
function randomBody(random, count) {
  const pieces = [];
  for (let i = 0; i < count; i += 1) {
    const previous = pieces.at(-1);
    // LF right after a lone CR would make the two one break.
    const endings = previous === '\r' ? ['\r\n', '\r'] : ENDINGS;
    pieces.push(random.int(4) === 0 ? random.pick(endings) : random.pick(TEXT));
  }
  return pieces;
}
const shownLength = (piece) => (ENDINGS.includes(piece) ? 1 : piece.length);

test('tsAcceptInput property: shows the typed text and keeps the rest byte for byte', () => {
  for (const seed of testSeeds(200)) {
    const random = seededRandom(seed);
    const pieces = randomBody(random, 5 + random.int(40));
    const old = pieces.join('');
    // Offsets at piece boundaries: [displayed, canonical].
    const marks = [[0, 0]];
    for (const piece of pieces) {
      const [shown, canonical] = marks.at(-1);
      marks.push([shown + shownLength(piece), canonical + piece.length]);
    }
    const a = random.int(marks.length);
    const b = a + random.int(Math.min(5, marks.length - a));
    const [fromShown, fromCanonical] = marks[a];
    const [toShown, toCanonical] = marks[b];
    const typed = randomBody(random, random.int(5)).join('');
    const oldShown = tsDisplay(old);
    // The editor may also hand over pasted line endings as they are.
    const inserted = random.int(2) === 0 ? tsDisplay(typed) : typed;
    const handed = oldShown.slice(0, fromShown) + inserted + oldShown.slice(toShown);
    const result = tsAcceptInput(old, handed);
    const where = `seed ${seed}: ${JSON.stringify([old, handed, result])}`;
    assert.equal(tsDisplay(result), tsDisplay(handed), where);
    assert.ok(result.startsWith(old.slice(0, fromCanonical)), `${where}: text before the change`);
    assert.ok(result.endsWith(old.slice(toCanonical)), `${where}: text after the change`);
    assert.ok(result.length >= fromCanonical + old.length - toCanonical, where);
  }
});
