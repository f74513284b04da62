import assert from 'node:assert/strict';
import { test } from 'node:test';
import { cutListed, paragraphContext, paragraphRange, selectionLine } from './desk-model.js';

test('the paragraph around a passage ends at blank lines of any line ending, spaces and tabs included', () => {
  const cases = [
    // body, passage, paragraph
    ['One.\n\nTwo words here.\n\nThree.', 'words', 'Two words here.'],
    ['One.\r\n\r\nTwo words.\r\n \t\r\nThree.', 'words', 'Two words.'],
    ['One.\r\rTwo words.\r\rThree.', 'words', 'Two words.'],
    ['Only words here.', 'words', 'Only words here.'],
    ['First words.\n\nSecond.', 'First', 'First words.'],
    ['Start.\n\n\nlast words', 'words', 'last words'],
    // A boundary inside the passage counts for neither end.
    ['A.\n\nB one.\n\nC two.\n\nD.', 'one.\n\nC', 'B one.\n\nC two.'],
    // A single line break is not a boundary.
    ['Line one\nline two words\n\nNext.', 'words', 'Line one\nline two words'],
  ];
  for (const [body, passage, paragraph] of cases) {
    const from = body.indexOf(passage);
    const { start, end } = paragraphRange(body, from, from + passage.length);
    assert.equal(body.slice(start, end), paragraph, JSON.stringify(body));
  }
});

test('the paragraph preview puts the replacement in place of the passage, an empty one too', () => {
  const baseBody = 'Keep this.\n\nChange that phrase now.\n\nKeep too.';
  const from = baseBody.indexOf('that phrase');
  const alternative = { baseBody, from, to: from + 11, replacement: 'this wording' };
  assert.deepEqual(paragraphContext(alternative), { paragraph: 'Change that phrase now.', preview: 'Change this wording now.' });
  assert.equal(paragraphContext({ ...alternative, replacement: '' }).preview, 'Change  now.');
});

test('cuts are found by their text or their source title, in any letter case', () => {
  const cut = { text: 'A Passage kept', sourceTitle: 'Old Draft' };
  const cases = [['', true], ['   ', true], ['passage', true], [' OLD draft ', true], ['kept old', true], ['missing', false]];
  for (const [term, listed] of cases) assert.equal(cutListed(cut, term), listed, term);
});

test('the selection line reads the body the selection was taken on', () => {
  const snapshot = { article: { body: 'Now changed.' }, selection: { from: 4, to: 8, baseBody: 'The quick fox.' } };
  assert.equal(selectionLine(snapshot), 'Selected passage: quic');
});
