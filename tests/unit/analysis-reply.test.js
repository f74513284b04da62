// The analysis worker's reply leaves out the notes and sentences the page
// holds already; the page makes it whole again, equal to the result byte
// for byte, through a table of edits, and much smaller after a small one.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { createParagraphCache } from '../../frontend/src/engine/paragraph-cache.js';
import { shortenReply, wholeReply } from '../../frontend/src/analysis-worker/reply-lists.js';
import { textsDir } from '../lib/text-fixtures.js';

const article = readFileSync(join(textsDir, '18-long-article.md'), 'utf8');
const middle = article.indexOf(' ', article.length >> 1) + 1;

// [what, the text after the edit of the one before, whether its reply must be small]
const EDITS = [
  ['a letter typed in the middle', (t) => `${t.slice(0, middle)}x${t.slice(middle)}`, true],
  ['the letter taken back', (t) => t.slice(0, middle) + t.slice(middle + 1), true],
  ['a sentence added at the start', (t) => `The plan was approved by the board. ${t}`, false],
  ['a paragraph added at the end', (t) => `${t}\n\nIt really was very good.`, false],
  ['the last paragraph removed', (t) => t.slice(0, t.lastIndexOf('\n\n')), false],
  ['another text of the same length', (t) => 'The report was written by me. '.repeat(t.length / 30 + 1).slice(0, t.length), false],
  ['nothing left', () => '', false],
  ['the article again', () => article, false],
];

test('each reply made whole equals the result, and a small edit sends a small reply', () => {
  const cache = createParagraphCache();
  let text = article;
  let posted = cache.analyzeArticle({ text, textRevision: 1 });
  let received = JSON.parse(JSON.stringify(posted));
  for (const [i, [what, edit, small]] of EDITS.entries()) {
    const next = edit(text);
    const result = cache.analyzeArticle({ text: next, textRevision: i + 2 });
    // What crosses to the page is a copy, as structured cloning makes it.
    const reply = JSON.parse(JSON.stringify(shortenReply(result, posted, next.length - text.length)));
    const whole = wholeReply(reply, received);
    assert.equal(JSON.stringify(whole), JSON.stringify(result), what);
    if (small) {
      const size = JSON.stringify(reply).length;
      assert.ok(size < JSON.stringify(result).length / 4, `${what}: ${size} characters`);
      assert.ok(reply.issues.middle.length <= 3 && reply.sentences.middle.length <= 2, what);
      assert.ok(reply.structure.issues.middle.length <= 1 && reply.structure.sections.middle.length <= 1, what);
      // Every list of more than a few items goes as changes: none grows with the text.
      for (const [whole, sent, where] of [[result, reply, ''], [result.structure, reply.structure, 'structure.']]) {
        for (const [key, list] of Object.entries(whole)) {
          if (Array.isArray(list) && list.length > 3) assert.ok(sent[key].middle?.length <= 3, `${what}: ${where}${key}`);
        }
      }
    }
    [text, posted, received] = [next, result, whole];
  }
});

test('a reply without a base is the result itself; one whose base the page lacks is refused', () => {
  const cache = createParagraphCache();
  const first = cache.analyzeArticle({ text: article, textRevision: 1 });
  assert.equal(shortenReply(first, null, 0), first);
  const second = cache.analyzeArticle({ text: `${article} More.`, textRevision: 2 });
  const reply = shortenReply(second, first, 6);
  assert.ok(!Array.isArray(reply.issues));
  assert.throws(() => wholeReply(reply, null), /^Error: The analysis reply refers to a list the page does not have \(issues\)\.$/);
  assert.throws(() => wholeReply(reply, { ...first, structure: { ...first.structure, headings: [] } }), /\(structure\.headings\)/);
});
