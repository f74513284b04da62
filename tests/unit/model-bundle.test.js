// The article and working-material model is reachable on QuorvelEngine in
// the built bundle and behaves there as the modules do.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadEngineBundle } from '../lib/engine-bundle.js';

const MODEL = [
  'edEmpty', 'edClone', 'edValidate', 'edValidateArticle', 'edEnsure',
  'edAnchor', 'edRemap', 'edReconcile',
  'edCheckpoint', 'edRestoreCheckpoint', 'edAlternativeStale',
  'edWorkingCopy', 'edImportWorkingCopy',
  'tsDisplay', 'tsSourceOffset', 'tsDisplayOffset', 'tsAcceptInput', 'tsLocalEnding',
  'exportArticle', 'validateLibraryBackup',
];

test('QuorvelEngine carries the article model', () => {
  const engine = loadEngineBundle();
  for (const name of MODEL) assert.equal(typeof engine[name], 'function', name);

  const article = { id: 'article-1', title: 'T', body: 'a\r\nHi 😀 there', createdAt: 't', updatedAt: 't' };
  const editorial = engine.edEnsure(article);
  editorial.notes.push({ id: 'n', createdAt: 't', updatedAt: 't', text: '', anchor: engine.edAnchor(article.body, 6, 8) });
  const next = engine.tsAcceptInput(article.body, 'a\nb\nHi 😀 there');
  assert.equal(next, 'a\r\nb\r\nHi 😀 there');
  engine.edRemap(article, article.body, next);
  assert.equal(editorial.notes[0].anchor.from, 9);
  assert.equal(engine.edValidateArticle(article), true);
  assert.throws(() => engine.edValidateArticle({ ...article, id: 'a_b' }), { message: 'Invalid article ID.' });
  assert.throws(() => engine.tsSourceOffset('ab', 3), { name: 'RangeError', message: 'Display offset is outside the article.' });
  assert.equal(engine.exportArticle('My title', '# My title\r\rText.'), '# My title\r\rText.');
  assert.equal(engine.exportArticle('T', 'x', { markdown: false }), 'T\n\nx');
  assert.throws(() => engine.validateLibraryBackup([]), { message: 'Not a supported quorvel library backup.' });
});
