import assert from 'node:assert/strict';
import { test } from 'node:test';
import { capturedAnnotations, insertionPreview, materialAction } from './desk-material.js';

const anchor = (from, to, detached = false) => ({ from, to, exactText: 'x'.repeat(to - from), before: '', after: '', detached });
const material = (extra = {}) => ({
  version: 1, nextStep: '', notes: [], cuts: [], keeps: [], preserves: [], checkpoints: [], alternative: null, ...extra,
});

function context(editorial, selected = anchor(2, 5)) {
  let next = 0;
  return {
    article: { id: 'article-1', title: 'T', body: 'abcdefghij' },
    editorial,
    now: 'NOW',
    record: (fields) => ({ id: `new-${(next += 1)}`, createdAt: 'NOW', updatedAt: 'NOW', ...fields }),
    checkpoint: (name) => ({ id: 'cp-new', name }),
    selectedAnchor: () => {
      if (!selected) throw new Error('Select a passage first.');
      return selected;
    },
  };
}

test('notes and preserves overlapping the cut are captured, notes first; touching and detached ones are not', () => {
  const editorial = material({
    preserves: [{ id: 'p', reason: 'why', anchor: anchor(4, 9) }],
    notes: [
      { id: 'n1', text: 'half inside', anchor: anchor(0, 3) },
      { id: 'n2', text: 'touching', anchor: anchor(5, 7) },
      { id: 'n3', text: 'detached', anchor: anchor(2, 4, true) },
      { id: 'n4', text: 'whole article', anchor: null },
    ],
  });
  const captured = capturedAnnotations(editorial, anchor(2, 5));
  assert.deepEqual(captured, [
    { kind: 'note', text: 'half inside', anchor: anchor(0, 3) },
    { kind: 'preserve', text: 'why', anchor: anchor(4, 9) },
  ]);
  captured[0].anchor.from = 99;
  assert.equal(editorial.notes[0].anchor.from, 0, 'the annotation holds a copy');
});

test('the insertion preview shows up to 240 code units either side, never half a surrogate pair', () => {
  // 241 units on either side of the insertion point, a pair at both far ends.
  const body = `😀${'a'.repeat(239)}${'b'.repeat(239)}😀`;
  const preview = insertionPreview({ id: 'c', text: 'CUT' }, 'article-1', body, 241);
  assert.equal(preview.before, `${'a'.repeat(239)}${'b'.repeat(239)}`);
  assert.equal(preview.after, `${'a'.repeat(239)}CUT${'b'.repeat(239)}`);
  assert.deepEqual([preview.from, preview.to, preview.id, preview.articleId, preview.baseBody === body], [241, 241, 'c', 'article-1', true]);
  const short = insertionPreview({ id: 'c', text: 'X' }, 'article-1', 'ab', 1);
  assert.deepEqual([short.before, short.after], ['ab', 'aXb']);
});

test('material actions: what each changes and when it ends without a change', () => {
  const note = { id: 'n1', createdAt: 'THEN', updatedAt: 'THEN', text: 'old', anchor: anchor(0, 2) };
  const cases = [
    ['noteSave edits a known note and keeps its anchor', 'noteSave', { id: 'n1', text: 'new', passage: false },
      (e) => e.notes, [{ ...note, text: 'new', updatedAt: 'NOW' }]],
    ['noteSave without a passage makes a whole-article note', 'noteSave', { text: 'fresh', passage: false },
      (e) => e.notes[1], { id: 'new-1', createdAt: 'NOW', updatedAt: 'NOW', text: 'fresh', anchor: null }],
    ['preserveSave anchors a new preserve', 'preserveSave', { text: '' },
      (e) => e.preserves, [{ id: 'new-1', createdAt: 'NOW', updatedAt: 'NOW', reason: '', anchor: anchor(2, 5) }]],
    ['reattach moves a record to the selection', 'reattach', { kind: 'notes', id: 'n1' },
      (e) => e.notes[0].anchor, anchor(2, 5)],
    ['noteDelete removes every record with the id', 'noteDelete', { id: 'n1' }, (e) => e.notes, []],
    ['alternativeStart begins an empty draft', 'alternativeStart', {},
      (e) => [e.alternative.original, e.alternative.replacement, e.alternative.status, e.alternative.baseBody], ['xxx', '', 'draft', 'abcdefghij']],
    ['nextStep keeps the text as typed, a lone surrogate made whole', 'nextStep', { text: ' next \uD800' },
      (e) => e.nextStep, ' next \uFFFD'],
  ];
  for (const [what, name, payload, read, expected] of cases) {
    // Two records with the id: deleting removes both.
    const notes = name === 'noteDelete' ? [structuredClone(note), structuredClone(note)] : [structuredClone(note)];
    const editorial = material({ notes });
    assert.equal(materialAction(name, payload, context(editorial)), true, what);
    assert.deepEqual(read(editorial), expected, what);
  }
  const refusals = [
    ['reattach of another kind', 'reattach', { kind: 'cuts', id: 'n1' }],
    ['reattach of an unknown id', 'reattach', { kind: 'notes', id: 'nope' }],
    ['alternativeSave without an alternative', 'alternativeSave', { text: 'x' }],
  ];
  for (const [what, name, payload] of refusals) {
    const editorial = material({ notes: [structuredClone(note)] });
    const before = structuredClone(editorial);
    assert.equal(materialAction(name, payload, context(editorial)), false, what);
    assert.deepEqual(editorial, before, what);
  }
});

test('retargeting keeps the wording; a blank checkpoint name and a missing selection fail with their messages', () => {
  const editorial = material({ alternative: { id: 'a', replacement: 'kept words', status: 'applied' } });
  materialAction('alternativeRetarget', {}, context(editorial, anchor(5, 8)));
  assert.deepEqual([editorial.alternative.replacement, editorial.alternative.status, editorial.alternative.from], ['kept words', 'draft', 5]);
  assert.throws(() => materialAction('checkpointSave', { name: ' \t' }, context(material())), { message: 'Name this checkpoint first.' });
  const named = material();
  materialAction('checkpointSave', { name: ' Before ' }, context(named));
  assert.deepEqual(named.checkpoints, [{ id: 'cp-new', name: 'Before' }]);
  assert.throws(() => materialAction('preserveSave', { text: 'r' }, context(material(), null)), { message: 'Select a passage first.' });
});
