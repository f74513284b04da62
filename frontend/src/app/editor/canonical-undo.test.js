import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { MAX_CANONICAL_UNDO, canonicalInput, createCanonicalUndo } from './canonical-undo.js';

const shown = (body) => body.replace(/\r\n?/g, '\n');

// Plays a list of steps: [value typed into the editor, inputType].
function play(body, steps) {
  const undo = createCanonicalUndo(body);
  let current = body;
  for (const [value, type] of steps) current = canonicalInput(undo, current, value, type);
  return { undo, current };
}

describe('canonical undo', () => {
  const body = 'one\r\ntwo\r\n';
  const typed = 'one!\r\ntwo\r\n';

  test('typing keeps CR LF; undo and redo give the exact bodies back', () => {
    const cases = [
      ['typing', [['one!\ntwo\n']], typed],
      ['undo', [['one!\ntwo\n'], ['one\ntwo\n', 'historyUndo']], body],
      ['redo', [['one!\ntwo\n'], ['one\ntwo\n', 'historyUndo'], ['one!\ntwo\n', 'historyRedo']], typed],
      ['a new line break', [['one\ntwo\nthree\n']], 'one\r\ntwo\r\nthree\r\n'],
    ];
    for (const [name, steps, expected] of cases) assert.equal(play(body, steps).current, expected, name);
  });

  test('typing after an undo drops the redo entries', () => {
    const { undo, current } = play('a', [['ab'], ['abc'], ['ab', 'historyUndo'], ['abX']]);
    assert.equal(current, 'abX');
    assert.deepEqual(undo.canonicalUndo, ['a', 'ab', 'abX']);
    // Redo now has nothing to find, so the value is taken as a new change.
    assert.equal(canonicalInput(undo, current, 'abc', 'historyRedo'), 'abc');
    assert.deepEqual(undo.canonicalUndo, ['a', 'ab', 'abX', 'abc']);
  });

  test('one native undo may step over intermediate bodies', () => {
    // A composition leaves "ab" and "abc" behind; native undo returns to "a".
    const { undo, current } = play('a', [['ab'], ['abc'], ['a', 'historyUndo']]);
    assert.equal(current, 'a');
    assert.equal(undo.canonicalUndoIndex, 0);
  });

  test('an unchanged value changes neither the body nor the list', () => {
    const { undo, current } = play(body, [['one\ntwo\n']]);
    assert.equal(current, body);
    assert.deepEqual(undo.canonicalUndo, [body]);
  });

  test('a page edit announced beforehand gives its exact body', () => {
    const undo = createCanonicalUndo('x\ry');
    undo.pendingCanonicalEdit = { before: 'x\ry', after: 'x\r\nz\ry' };
    assert.equal(canonicalInput(undo, 'x\ry', 'x\nz\ny'), 'x\r\nz\ry');
    assert.equal(undo.pendingCanonicalEdit, null);
    // A pending edit that does not match falls back to ordinary acceptance.
    undo.pendingCanonicalEdit = { before: 'other', after: 'zzz' };
    assert.equal(canonicalInput(undo, 'x\r\nz\ry', 'x\nz\ny!'), 'x\r\nz\ry!');
  });

  test('a list not yet started starts with the old body', () => {
    const undo = createCanonicalUndo();
    assert.equal(canonicalInput(undo, 'a\r\n', 'a\nb'), 'a\r\nb');
    assert.deepEqual(undo.canonicalUndo, ['a\r\n', 'a\r\nb']);
  });

  test('the list keeps 200 bodies; undo past the oldest is a new change', () => {
    const steps = [];
    for (let i = 1; i <= MAX_CANONICAL_UNDO + 1; i += 1) steps.push(['x'.repeat(i)]);
    const { undo, current } = play('\r\n', steps.map(([v]) => [`\n${v}`]));
    assert.equal(undo.canonicalUndo.length, MAX_CANONICAL_UNDO);
    assert.ok(!undo.canonicalUndo.includes('\r\n'));
    assert.equal(canonicalInput(undo, current, '\n', 'historyUndo'), '\r\n');
    assert.equal(undo.canonicalUndo.at(-1), '\r\n');
    assert.equal(shown(undo.canonicalUndo.at(-2)), `\n${'x'.repeat(MAX_CANONICAL_UNDO + 1)}`);
  });
});
