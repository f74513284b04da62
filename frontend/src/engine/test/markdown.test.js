import { test } from 'node:test';
import assert from 'node:assert/strict';
import { scanDocument } from '../markdown.js';

const ranges = (list) => list.map((r) => [r.kind, r.from, r.to]);

test('excluded ranges of each construct', () => {
  const cases = [
    ['---\nkey: value\n---\nBody', [['frontmatter', 0, 19]]],
    ['---\nBody', [['hr', 0, 4]]],
    ['````\ncode\n```\nmore', []],
    ['```js\ncode\n```  \nafter', [['fenced-code', 0, 16]]],
    [' ```\ncode\n```', []],
    ['```\ncode\n```\r\nafter', []],
    ['a `one` and `two` b', [['inline-code', 2, 7], ['inline-code', 12, 17]]],
    ['a ``x`` b', [['inline-code', 3, 6]]],
    ['#word\n####### seven', []],
    ['   ### Word ###\nText', [['heading', 0, 16]]],
    ['Title\n---\nText', [['heading', 0, 6], ['heading-underline', 6, 10]]],
    ['Title\n\n---\nText', [['hr', 7, 11]]],
    ['***\n[ref]: http://x.org\n', [['hr', 0, 4], ['ref-def', 4, 24]]],
    ['if a < b and c > d', [['html-tag', 5, 16]]],
    ['HTTP://X.ORG and WWW.X.ORG', []],
    ['see [www.a.com](http://b.com/x) now', [['url', 5, 14], ['link-destination', 16, 30]]],
    ['empty [label]() target', []],
    ['[a](\n[b](c) d', [['link-destination', 9, 10]]],
    ['[a] [b](c)', [['link-destination', 8, 9]]],
    ['[a](x[a](x[a](x)', [['link-destination', 4, 15]]],
    ['> quote <https://x.io> end', [['html-tag', 8, 9], ['url', 9, 21], ['html-tag', 21, 22]]],
    ['plain <https://x.io> end', [['html-tag', 6, 20]]],
  ];
  for (const [text, want] of cases) {
    assert.deepEqual(ranges(scanDocument(text).excludedRanges), want, JSON.stringify(text));
  }
});

test('heading and quote ranges are whole lines', () => {
  const scan = scanDocument('# Head\nTitle\n===\n> quoted\nplain');
  assert.deepEqual(ranges(scan.headingRanges), [['heading', 0, 7], ['heading', 7, 17]]);
  assert.deepEqual(ranges(scan.quoteRanges), [['quote', 17, 26]]);
  const fenced = scanDocument('```\n> inside\n```\n');
  assert.deepEqual(ranges(fenced.quoteRanges), [['quote', 4, 13]]);
  assert.deepEqual(ranges(fenced.excludedRanges), [['fenced-code', 0, 16]]);
});

test('ranges of one kind are merged, kinds stay apart', () => {
  const scan = scanDocument('`a``b` x');
  assert.deepEqual(ranges(scan.excludedRanges), [['inline-code', 0, 6]]);
});

test('thousands of unclosed fences or brackets still scan', () => {
  const text = '```js\nprose line\n'.repeat(5000) + '['.repeat(50000) + '](' + 'x'.repeat(1000);
  const scan = scanDocument(text);
  assert.deepEqual(scan.excludedRanges, []);
});
