// Articles of a given length made of the real prose in tests/fixtures/prose
// (public-domain addresses, see its README), for the benchmarks: never a
// handful of sentences repeated, which would make proofreading look several
// times cheaper than it is.
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const proseDir = join(dirname(fileURLToPath(import.meta.url)), '..', 'fixtures', 'prose');

const countWords = (block) => (block.match(/\S+/g) || []).filter((word) => !/^#+$/.test(word)).length;

let blocks = null;
// Every paragraph and heading of the corpus in file order, with its words:
// the addresses, named by their year, not the folder's README.
function corpusBlocks() {
  if (!blocks) {
    blocks = readdirSync(proseDir).filter((name) => /^\d{4}-.*\.md$/.test(name)).sort().flatMap((name) =>
      readFileSync(join(proseDir, name), 'utf8').split(/\n{2,}/).map((text) => text.trim()).filter(Boolean)
        .map((text) => ({ text, words: countWords(text) })));
  }
  return blocks;
}

// Words in the whole corpus: an article longer than this repeats it.
export function proseCorpusWords() {
  return corpusBlocks().reduce((sum, block) => sum + block.words, 0);
}

// An article of exactly `words` words (its last paragraph cut short to fit),
// paragraphs and headings joined by blank lines. `from` starts it at the
// first block at or after that many words into the corpus, so several
// articles of one size can differ. Past the end it wraps to the start: then
// `repeats` is true and `uniqueWords` says how many words came before the
// first repeated one.
export function proseArticle(words, { from = 0 } = {}) {
  const all = corpusBlocks();
  const total = proseCorpusWords();
  let start = 0;
  for (let seen = 0; start < all.length && seen < from % total; start += 1) seen += all[start].words;
  start %= all.length;
  const parts = [];
  let count = 0;
  for (let i = start; count < words; i = (i + 1) % all.length) {
    const block = all[i];
    if (count + block.words <= words) {
      parts.push(block.text);
      count += block.words;
    } else {
      const kept = block.text.split(/\s+/).slice(0, words - count + (block.text.startsWith('#') ? 1 : 0));
      parts.push(kept.join(' '));
      count = words;
    }
  }
  return { text: parts.join('\n\n'), words: count, repeats: words > total, uniqueWords: Math.min(words, total) };
}

// One line naming what an article is made of, for a benchmark's header.
export function proseSource(article) {
  const plain = `${article.words.toLocaleString('en')} words of public-domain prose (tests/fixtures/prose)`;
  return article.repeats ? `${plain}; repeats the ${article.uniqueWords.toLocaleString('en')}-word corpus past that point` : plain;
}
