import assert from 'node:assert/strict';
import { test } from 'node:test';
import { chooseStartArticle } from '../persist/articles.js';
import { hasWorkingMaterial, importedBody, importedTitle, libraryRows, rowDate } from './library-model.js';

const a = (id, title, updatedAt, trashedAt) => ({ id, title, updatedAt, trashedAt });
const LIBRARY = [
  a('a', 'Spring Notes', '2026-01-02T10:00:00.000Z', null),
  a('b', '', '2026-01-05T10:00:00.000Z', null),
  a('c', 'Old draft', '2026-01-04T10:00:00.000Z', '2026-01-06T10:00:00.000Z'),
  a('d', 'notes on winter', undefined, undefined),
  a('e', 'Tie one', '2026-01-03T10:00:00.000Z', ''),
  a('f', 'Tie two', '2026-01-03T10:00:00.000Z', null),
];

test('libraryRows: search in any case and anywhere, "untitled" for empty titles, trash view, latest first', () => {
  const cases = [
    [{}, ['b', 'e', 'f', 'a', 'd']],
    [{ query: 'NOTES' }, ['a', 'd']],
    [{ query: 'untitled' }, ['b']],
    [{ query: 'tie' }, ['e', 'f']],
    [{ query: 'draft' }, []],
    [{ trash: true }, ['c']],
    [{ trash: true, query: 'spring' }, []],
  ];
  for (const [options, ids] of cases) {
    assert.deepEqual(libraryRows(LIBRARY, options).map((x) => x.id), ids, JSON.stringify(options));
  }
});

test('start-up never opens an article that the list shows in the trash', () => {
  const trashedIds = libraryRows(LIBRARY, { trash: true }).map((x) => x.id);
  for (const article of LIBRARY) {
    const opened = chooseStartArticle(LIBRARY, article.id);
    assert.equal(trashedIds.includes(opened.id), false, article.id);
  }
  // An empty trash time is no time: the article is not in the trash.
  assert.equal(chooseStartArticle(LIBRARY, 'e').id, 'e');
});

test('rowDate: a valid time through the formatter, anything else "Unknown date"', () => {
  const format = (date) => date.toISOString();
  assert.equal(rowDate('2026-01-02T10:00:00.000Z', format), '2026-01-02T10:00:00.000Z');
  for (const bad of ['', 'yesterday', undefined, 12]) assert.equal(rowDate(bad, format), 'Unknown date', String(bad));
});

test('importedTitle drops one text extension in any case and cuts to 120 units without splitting a pair', () => {
  const cases = [
    ['Notes.MD', 'Notes'],
    ['draft.markdown.txt', 'draft.markdown'],
    ['plan.Markdown', 'plan'],
    ['report.json', 'report.json'],
    ['.md', ''],
    [`${'x'.repeat(119)}😀 tail.txt`, 'x'.repeat(119)],
    [`${'y'.repeat(118)}😀.md`, `${'y'.repeat(118)}😀`],
  ];
  for (const [name, title] of cases) assert.equal(importedTitle(name), title, name);
});

test('importedBody removes only one leading byte-order mark and keeps line endings', () => {
  assert.equal(importedBody('\uFEFF\uFEFFa\r\nb\rc\n'), '\uFEFFa\r\nb\rc\n');
  assert.equal(importedBody('a\uFEFF'), 'a\uFEFF');
  assert.equal(importedBody(''), '');
});

test('hasWorkingMaterial: anything that replacing the draft would lose', () => {
  const empty = { title: '', body: '' };
  const desk = (extra) => ({ ...empty, editorial: { nextStep: '', notes: [], cuts: [], keeps: [], preserves: [], checkpoints: [], alternative: null, ...extra } });
  const cases = [
    [empty, {}, false],
    [desk({}), {}, false],
    [empty, { dirty: true }, true],
    [empty, { problem: 'Invalid passage anchor' }, true],
    [{ ...empty, title: 'T' }, {}, true],
    [{ ...empty, body: ' ' }, {}, true],
    [desk({ nextStep: 'Call Ana' }), {}, true],
    [desk({ alternative: { text: '' } }), {}, true],
    ...['notes', 'cuts', 'keeps', 'preserves', 'checkpoints'].map((key) => [desk({ [key]: [{ id: 'x' }] }), {}, true]),
  ];
  for (const [article, flags, expected] of cases) {
    assert.equal(hasWorkingMaterial(article, flags), expected, JSON.stringify([article, flags]));
  }
});
