import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { dismissalKey } from '../../article/article.js';
import { edEmpty, edValidate } from '../../article/editorial.js';
import { tsDisplay } from '../../article/text-state.js';
import {
  UNRESOLVED_BEFORE, assignDismissalKeys, displayOffsets, keepNote, keptTest, migrateDismissalKeys, reviewNoteAgain,
} from './keeps.js';

// CR LF endings, so display and canonical offsets differ after the first line.
const BODY = 'Intro line.\r\n\r\nThe plan was approved by the board.\r\n\r\nIt was approved twice. It was approved twice.\r\n';
const TEXT = tsDisplay(BODY);
const STAMP = '2026-01-01T00:00:00.000Z';
let serial = 0;
const record = () => ({ id: `record-${(serial += 1)}`, createdAt: STAMP, updatedAt: STAMP });

const note = (exactText, nth = 0, extra = {}) => {
  let from = -1;
  for (let i = 0; i <= nth; i += 1) from = TEXT.indexOf(exactText, from + 1);
  return { ruleId: 'passive', category: 'passive', from, to: from + exactText.length, exactText, explanation: 'Possible passive voice.', ...extra };
};
const summary = { ruleId: 'paragraph-long', category: 'paragraph', from: 0, to: 0, exactText: '', explanation: 'Long paragraphs.' };

function fixture() {
  const result = {
    issues: [note('was approved', 0), note('was approved', 1), note('was approved', 2), summary],
    structure: { issues: [note('Intro line.', 0, { ruleId: 'opening-prompt', category: 'structure', prompt: true })] },
  };
  assignDismissalKeys(result, TEXT, dismissalKey);
  const editorial = edEmpty();
  editorial.anchorBody = BODY;
  return { result, article: { body: BODY, editorial, dismissedNotes: [] } };
}

describe('dismissal keys', () => {
  test('base keys carry the list, occurrence keys count equal base keys per list', () => {
    const { result } = fixture();
    const [first, second, third] = result.issues;
    assert.ok(first._legacyDismissalKey.startsWith('clarity:["passive","The plan was approved by the board."'));
    assert.equal(first._dismissalKey, `${first._legacyDismissalKey}|0`);
    // The two notes of the last paragraph share paragraph, text and explanation.
    assert.equal(second._legacyDismissalKey, third._legacyDismissalKey);
    assert.deepEqual([second._dismissalKey, third._dismissalKey].map((k) => k.slice(-2)), ['|0', '|1']);
    assert.ok(result.structure.issues[0]._dismissalKey.startsWith('structure:["opening-prompt","Intro line."'));
  });

  test('migration: one match becomes an attached keep, an occurrence key or a shared key a detached one, the rest stays', () => {
    const { result, article } = fixture();
    const [first, second] = result.issues;
    article.dismissedNotes = ['unknown-key', second._dismissalKey, first._legacyDismissalKey, summary._dismissalKey, second._legacyDismissalKey];
    assert.equal(migrateDismissalKeys(article, article.editorial, result, record), true);
    assert.deepEqual(article.dismissedNotes, ['unknown-key', summary._dismissalKey]);
    const [occurrence, attached, shared] = article.editorial.keeps;
    assert.deepEqual(attached, {
      ...attached,
      ruleId: 'passive',
      legacyKey: first._legacyDismissalKey,
      anchor: { from: 24, to: 36, exactText: 'was approved', before: BODY.slice(0, 24), after: BODY.slice(36, 84), detached: false },
    });
    for (const [keep, key] of [[occurrence, second._dismissalKey], [shared, second._legacyDismissalKey]]) {
      assert.equal(keep.legacyKey, key);
      assert.deepEqual([keep.anchor.before, keep.anchor.after, keep.anchor.detached, keep.anchor.exactText], [UNRESOLVED_BEFORE, '', true, 'was approved']);
    }
    edValidate(article.editorial);
    // The attached keep hides its note; the summary stays kept by its key.
    const kept = keptTest(article, true);
    assert.deepEqual(result.issues.map(kept), [true, false, false, true]);
    assert.equal(migrateDismissalKeys(article, article.editorial, result, record), false);
  });
});

describe('kept notes', () => {
  test('a keep matches its note through the display offsets of a CR LF body', () => {
    const { result, article } = fixture();
    const [first, second] = result.issues;
    keepNote(article, article.editorial, first, record);
    const keep = article.editorial.keeps[0];
    assert.equal(BODY.slice(keep.anchor.from, keep.anchor.to), 'was approved');
    assert.notEqual(keep.anchor.from, first.from);
    const cases = [
      ['the kept note', first, true],
      ['the same text elsewhere', second, false],
      ['another rule on the passage', { ...first, ruleId: 'adverb' }, false],
      ['other text on the passage', { ...first, exactText: 'was approvex' }, false],
      ['a note past the end of the text', { ...first, from: 900, to: 912 }, false],
    ];
    const kept = keptTest(article, true);
    for (const [name, n, want] of cases) assert.equal(kept(n), want, name);
    assert.equal(keptTest(article, false)(first), false, 'invalid working material keeps nothing');
    keep.anchor.detached = true;
    assert.equal(keptTest(article, true)(first), false, 'a detached keep hides nothing');
  });

  test('a keep whose offsets cannot be shown is passed over instead of failing the render', () => {
    const { result, article } = fixture();
    // 12 is between the CR and the LF of the first line ending; 500 is past the end.
    article.editorial.keeps.push(
      { ...record(), ruleId: 'passive', anchor: { from: 12, to: 14, exactText: '\n\r', before: '', after: '', detached: false } },
      { ...record(), ruleId: 'passive', anchor: { from: 500, to: 512, exactText: 'was approved', before: '', after: '', detached: false } },
    );
    assert.deepEqual(result.issues.map(keptTest(article, true)), [false, false, false, false]);
    assert.deepEqual([...displayOffsets(BODY, [0, 11, 12, 13, 15, BODY.length + 1])], [[0, 0], [11, 11], [13, 12], [15, 13]]);
  });

  test('keep and review again on a note without a passage use its keys', () => {
    const { result, article } = fixture();
    article.dismissedNotes = [summary._dismissalKey, 'other'];
    keepNote(article, article.editorial, summary, record);
    assert.deepEqual(article.dismissedNotes, ['other', summary._dismissalKey]);
    assert.deepEqual(article.editorial.keeps, []);
    assert.equal(keptTest(article, true)(summary), true);
    reviewNoteAgain(article, article.editorial, summary, result.issues);
    assert.deepEqual(article.dismissedNotes, ['other']);
    assert.equal(keptTest(article, true)(summary), false);
  });

  test('review again removes only the keep of that passage; a stored base key keeps the other occurrences', () => {
    const { result, article } = fixture();
    const [first, second, third] = result.issues;
    for (const n of [first, second]) keepNote(article, article.editorial, n, record);
    article.dismissedNotes = [second._legacyDismissalKey];
    reviewNoteAgain(article, article.editorial, second, result.issues);
    assert.deepEqual(article.editorial.keeps.map((k) => k.anchor.from), [24]);
    assert.deepEqual(article.dismissedNotes, [third._dismissalKey]);
  });

  test('a keep beside an emoji never splits it in its contexts', () => {
    const body = `${'😀'.repeat(30)} was approved ${'😀'.repeat(30)}`;
    const from = body.indexOf('was');
    const article = { body, editorial: edEmpty() };
    keepNote(article, article.editorial, { ruleId: 'passive', from, to: from + 12, exactText: 'was approved' }, record);
    const { before, after } = article.editorial.keeps[0].anchor;
    assert.deepEqual([before.length, after.length], [47, 47]);
    assert.equal(JSON.stringify({ before, after }).includes('\\ud'), false);
    edValidate(article.editorial);
  });
});
