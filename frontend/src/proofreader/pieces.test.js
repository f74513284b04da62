import assert from 'node:assert/strict';
import { test } from 'node:test';
import { lookahead, proofreadPieces } from './pieces.js';

test('a text is cut only after a blank line that follows a finished sentence, before an unindented line, outside fences and HTML blocks', () => {
  // [text, the pieces it is cut into]
  const cases = [
    ['One here.\n\nTwo there!\n\n"Three," she said.”\n\nFour.', ['One here.\n\n', 'Two there!\n\n', '"Three," she said.”\n\n', 'Four.']],
    ['# A heading\n\nIts paragraph.\n\nNext one.', ['# A heading\n\nIts paragraph.\n\n', 'Next one.']],
    ['- an item\n\n- another item.\n\nProse.', ['- an item\n\n- another item.\n\n', 'Prose.']],
    ['An item follows.\n\n    indented text.\n\nProse.', ['An item follows.\n\n    indented text.\n\n', 'Prose.']],
    ['We met Harry S.\n\nTruman spoke.\n\nThen (see p.)\n\nmore.', ['We met Harry S.\n\nTruman spoke.\n\n', 'Then (see p.)\n\nmore.']],
    ['Before.\n\n```\ncode.\n\nmore code.\n```\n\nAfter.', ['Before.\n\n', '```\ncode.\n\nmore code.\n```\n\nAfter.']],
    ['Before.\n\n<!--\nhidden.\n\nstill hidden.\n-->\n\nAfter.', ['Before.\n\n', '<!--\nhidden.\n\nstill hidden.\n-->\n\nAfter.']],
    ['Before.\n\n<pre>\nkept.\n\nkept.\n</pre>\nLast.\n\nAfter.', ['Before.\n\n', '<pre>\nkept.\n\nkept.\n</pre>\nLast.\n\n', 'After.']],
    ['Say `<?php` here.\n\nAfter.', ['Say `<?php` here.\n\n', 'After.']],
    ['Line one.\nLine two.\n', ['Line one.\nLine two.\n']],
    ['', ['']],
  ];
  for (const [text, pieces] of cases) {
    const found = proofreadPieces(text);
    assert.deepEqual(found.map(({ from, to }) => text.slice(from, to)), pieces, text);
    assert.equal(found.map(({ from, to }) => text.slice(from, to)).join(''), text);
  }
});

test('the words after a piece are the next three, with the white space before them', () => {
  const text = 'First.\n\nSecond piece of text here.';
  assert.deepEqual([lookahead(text, 8), lookahead(text, 14), lookahead(text, text.length)], ['Second piece of', ' piece of text', '']);
});
