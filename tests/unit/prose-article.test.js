// The benchmarks' articles: exactly the words asked for, real prose that
// repeats nothing until the corpus runs out, and says so once it does.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { proseArticle, proseCorpusWords } from '../lib/prose-article.js';

const wordsOf = (text) => (text.match(/\S+/g) || []).filter((word) => !/^#+$/.test(word)).length;
// Paragraphs long enough that two equal ones mean the corpus repeated.
const longParagraphs = (text) => text.split('\n\n').filter((block) => wordsOf(block) >= 30);

test('an article has exactly the words asked for, and repeats only past the corpus', () => {
  const corpus = proseCorpusWords();
  assert.ok(corpus >= 120000, `the corpus holds ${corpus} words`);
  for (const [words, from] of [[1, 0], [5000, 0], [100000, 0], [corpus, 0], [20000, corpus - 1000], [corpus + 5000, 0]]) {
    const article = proseArticle(words, { from });
    assert.equal(wordsOf(article.text), words, `${words} words from ${from}`);
    assert.equal(article.repeats, words > corpus, `${words} words`);
    const blocks = longParagraphs(article.text);
    assert.equal(new Set(blocks).size < blocks.length, words > corpus, `${words} words: a paragraph appears twice`);
    assert.doesNotMatch(article.text, /\n{3,}|^\s|\s$/, `${words} words: blocks joined by one blank line`);
    assert.doesNotMatch(article.text, /^# Prose fixtures$/m, `${words} words: the fixtures' README is no prose`);
  }
});

test('articles of one size from different places differ', () => {
  const texts = [0, 10000, 20000].map((from) => proseArticle(10000, { from }).text);
  assert.equal(new Set(texts).size, 3);
  assert.equal(proseArticle(10000, { from: 10000 }).text, proseArticle(10000, { from: 10000 }).text);
});
