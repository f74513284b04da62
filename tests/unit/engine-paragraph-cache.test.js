// The analysis worker's pass, which remembers paragraphs, gives the whole
// pass's output byte for byte through every kind of edit, over the text
// corpus with its requests; after a small edit it analyses only the
// paragraph that changed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { analyzeArticle } from '../../frontend/src/engine/analyze.js';
import { createParagraphCache, paragraphPieces } from '../../frontend/src/engine/paragraph-cache.js';
import { textFixtures } from '../lib/text-fixtures.js';

const middle = (text) => text.indexOf(' ', text.length >> 1) + 1 || text.length;
const firstBreak = (text) => text.indexOf('\n\n') + 2 || text.length;
const insertAt = (text, at, words) => text.slice(0, at) + words + text.slice(at);

// [what, (text, request) => the next request]; each step edits the one before.
const STEPS = [
  ['a word typed in the middle', (r) => ({ ...r, text: insertAt(r.text, middle(r.text), 'quickly ') })],
  ['a paragraph inserted', (r) => ({ ...r, text: insertAt(r.text, firstBreak(r.text), 'The plan was approved by the board. It really is very good.\n\n') })],
  ['two paragraphs joined', (r) => ({ ...r, text: r.text.replace('\n\n', ' ') })],
  ['a third line break in a blank line', (r) => ({ ...r, text: r.text.replace('\n\n', '\n\n\n') })],
  ['a stray closing quotation mark', (r) => ({ ...r, text: `${r.text}\n\nHe said it was done.” Then he left in order to rest.` })],
  ['a paragraph of Cyrillic', (r) => ({ ...r, text: `${r.text}\n\n${'Это очень длинный русский текст без английских слов. '.repeat(40)}` })],
  ['front matter after a blank line', (r) => ({ ...r, text: insertAt(r.text, firstBreak(r.text), '---\ntitle: x\n---\n\n') })],
  ['a rule ignored and a voice word', (r) => ({ ...r, ignoredRuleIds: [...(r.ignoredRuleIds || []), 'passive'], personalWords: [...(r.personalWords || []), 'really'] })],
  ['the first text again', (r, first) => ({ ...first, textRevision: r.textRevision })],
  ['a paragraph deleted', (r) => ({ ...r, text: r.text.slice(firstBreak(r.text)) })],
  ['everything deleted', (r) => ({ ...r, text: '' })],
];

test('through every kind of edit the remembered pass equals a fresh whole pass, over the corpus', () => {
  for (const { name, request } of textFixtures()) {
    const cache = createParagraphCache();
    let current = request;
    const sequence = [['the text', () => request], ...STEPS];
    for (const [what, step] of sequence) {
      current = { ...step(current, request), textRevision: current.textRevision + 1 };
      const fresh = JSON.stringify(analyzeArticle(current));
      const remembered = JSON.stringify(cache.analyzeArticle(current));
      if (remembered !== fresh) {
        let at = 0;
        while (remembered[at] === fresh[at]) at += 1;
        assert.fail(`${name}, ${what}: differs at ${at}: fresh ${fresh.slice(at - 80, at + 40)} remembered ${remembered.slice(at - 80, at + 40)}`);
      }
    }
  }
});

test('after a small edit only the changed paragraph is analysed again', () => {
  const { request } = textFixtures().find((f) => f.name === '18-long-article.md');
  const cache = createParagraphCache();
  cache.analyzeArticle(request);
  const first = cache.lastPass();
  // A paragraph that comes twice is analysed once.
  assert.deepEqual(first, { pieces: paragraphPieces(request.text).length, analysed: new Set(paragraphPieces(request.text).map((p) => p.text)).size, whole: false });
  assert.ok(first.pieces > 20, `${first.pieces} pieces`);
  const edited = { ...request, text: insertAt(request.text, middle(request.text), 'x'), textRevision: request.textRevision + 1 };
  assert.equal(JSON.stringify(cache.analyzeArticle(edited)), JSON.stringify(analyzeArticle(edited)));
  assert.deepEqual(cache.lastPass(), { pieces: first.pieces, analysed: 1, whole: false });
  // A setting that changes the notes starts afresh.
  cache.analyzeArticle({ ...edited, mode: 'essay' });
  assert.equal(cache.lastPass().analysed, first.analysed);
});

test('a fence or a quotation across a blank line keeps its paragraphs together, not the pass over the whole text', () => {
  const paragraph = 'The report was written by the committee and it was very good. '.repeat(5);
  const cases = [
    ['a fence with a blank line', '```js\nconst a = 1;\n\nconst b = 2;\n```'],
    ['a quotation across paragraphs', '“He said this.\n\nAnd that.”'],
  ];
  for (const [what, block] of cases) {
    const text = [paragraph, block, paragraph, paragraph].join('\n\n');
    const cache = createParagraphCache();
    cache.analyzeArticle({ text, textRevision: 1 });
    const edited = { text: insertAt(text, text.length - 10, 'x'), textRevision: 2 };
    assert.equal(JSON.stringify(cache.analyzeArticle(edited)), JSON.stringify(analyzeArticle(edited)), what);
    assert.deepEqual(cache.lastPass(), { pieces: 4, analysed: 1, whole: false }, what);
  }
});

test('pieces end after a blank line where both paragraph cuts agree; an invalid profile throws as the whole pass does', () => {
  const cases = [
    ['', ['']],
    ['One.', ['One.']],
    ['One.\n\nTwo.\n', ['One.\n\n', 'Two.\n']],
    ['One.\n\n\nTwo.', ['One.\n\n\nTwo.']],
    ['One.\n\n\n\nTwo.\n\n', ['One.\n\n\n\n', 'Two.\n\n']],
    ['One.\r\n\r\nTwo.', ['One.\r\n\r\n', 'Two.']],
    ['One.\n \nTwo.', ['One.\n \n', 'Two.']],
    // A range across a cut keeps its pieces together; one that ends or starts at a cut does not.
    ['One.\n\nTwo.\n\nSix.', ['One.\n\nTwo.\n\n', 'Six.'], [[{ from: 3, to: 8 }]]],
    ['One.\n\nTwo.\n\nSix.', ['One.\n\nTwo.\n\nSix.'], [[{ from: 11, to: 13 }], [{ from: 0, to: 7 }]]],
    ['One.\n\nTwo.\n\nSix.', ['One.\n\n', 'Two.\n\n', 'Six.'], [[{ from: 0, to: 6 }, { from: 6, to: 12 }]]],
  ];
  for (const [text, pieces, together] of cases) {
    const found = paragraphPieces(text, together);
    assert.deepEqual(found.map((p) => p.text), pieces, JSON.stringify(text));
    assert.deepEqual(found.map((p) => p.from), pieces.map((_, i) => pieces.slice(0, i).join('').length));
  }
  const invalid = { text: 'Some words.', overrides: { readingWpm: 5 }, textRevision: 1 };
  assert.throws(() => analyzeArticle(invalid), (error) => {
    assert.throws(() => createParagraphCache().analyzeArticle(invalid), { message: error.message });
    return error.message.startsWith('Invalid config: ');
  });
});
