import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { cleanArticle, chooseStartArticle, editorialProblem } from './articles.js';

describe('cleanArticle', () => {
  const NOW = '2026-02-02T00:00:00.000Z';
  test('repairs lists, title and timestamps; a fixable fault does not block', () => {
    const sources = new Map();
    const article = cleanArticle({
      id: 'article-1', title: 7, body: 'x', createdAt: '2026-01-01T00:00:00.000Z',
      ignoredTerms: ['keep', 3, null], personalWords: 'no', ruleOverrides: { hedge: 'strict', passive: false },
    }, sources, NOW);
    assert.equal(article.title, '');
    assert.deepEqual(article.ignoredTerms, ['keep']);
    assert.deepEqual(article.personalWords, []);
    assert.deepEqual(article.ruleOverrides, { passive: false });
    assert.equal(article.updatedAt, '2026-01-01T00:00:00.000Z');
    assert.equal(sources.size, 0);
    assert.equal(editorialProblem(article, sources), '');
  });

  test('a fault that remains records the stored record, and the article stays blocked', () => {
    const sources = new Map();
    const stored = { id: 'article-2', title: 't', body: 'b', createdAt: 'c', updatedAt: 'u', editorial: { version: 2 } };
    const article = cleanArticle(stored, sources, NOW);
    assert.ok(sources.has('article-2'));
    assert.match(editorialProblem(article, sources), /version is not supported/);
    article.editorial = { version: 1 };
    assert.match(editorialProblem(article, sources), /version is not supported/);
  });

  test('unsafe keys of a stored record are not copied', () => {
    const article = cleanArticle(JSON.parse('{"id":"article-3","body":"","__proto__":{"x":1}}'), new Map(), NOW);
    assert.equal(article.x, undefined);
    assert.equal(Object.getPrototypeOf(article), Object.prototype);
  });
});

test('chooseStartArticle: remembered unless trashed, else latest update, else none', () => {
  const articles = [
    { id: 'a', updatedAt: '2026-01-03', trashedAt: null },
    { id: 'b', updatedAt: '2026-01-05', trashedAt: '2026-01-06' },
    { id: 'c', updatedAt: '2026-01-04' },
    { id: 'd', updatedAt: '2026-01-04' },
  ];
  assert.equal(chooseStartArticle(articles, 'a').id, 'a');
  assert.equal(chooseStartArticle(articles, 'b').id, 'c');
  assert.equal(chooseStartArticle([articles[1]], ''), null);
});
