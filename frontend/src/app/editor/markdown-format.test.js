import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { tsDisplay } from '../../article/text-state.js';
import { formatMarkdownEdit } from './markdown-format.js';

// The editor's value after the edit, with "|" where the caret ends (after
// the replacement) and the canonical body.
function apply(kind, body, from, to = from) {
  const edit = formatMarkdownEdit(kind, body, from, to);
  const shown = tsDisplay(body);
  const value = shown.slice(0, edit.from) + edit.text + shown.slice(edit.to);
  const caret = edit.from + edit.text.length;
  assert.equal(tsDisplay(edit.body), value, 'the canonical body shows as the editor value');
  return { shown: `${value.slice(0, caret)}|${value.slice(caret)}`, body: edit.body };
}

describe('formatMarkdown edits', () => {
  test('bold and italic wrap the selection, or the word "text" without one', () => {
    const cases = [
      ['bold', 'one two', 4, 7, 'one **two**|'],
      ['bold', 'one two', 4, 4, 'one **text**|two'],
      ['italic', 'one two', 0, 3, '*one*| two'],
      ['italic', '', 0, 0, '*text*|'],
      ['bold', 'a\nb', 0, 3, '**a\nb**|'],
      // A backwards selection is the same selection.
      ['bold', 'one two', 7, 4, 'one **two**|'],
    ];
    for (const [kind, body, from, to, expected] of cases) {
      assert.equal(apply(kind, body, from, to).shown, expected, `${kind} ${JSON.stringify(body)} ${from}..${to}`);
    }
  });

  test('heading and list prefix every line from the start of the first one, whatever it starts with', () => {
    const cases = [
      ['heading', 'intro\nmiddle line\nend', 9, 9, 'intro\n## mid|dle line\nend'],
      ['heading', 'a\nb\nc', 0, 5, '## a\n## b\n## c|'],
      ['heading', '## a', 4, 4, '## ## a|'],
      ['list', 'a\n\nb', 2, 2, 'a\n- |\nb'],
      ['list', '', 0, 0, '- |'],
      // Ending just after a line break prefixes the next line too.
      ['list', 'a\nb', 0, 2, '- a\n- |b'],
      // A caret right after a line break is on the next line.
      ['heading', '\nx', 1, 1, '\n## |x'],
      ['heading', '\nx', 0, 0, '## |\nx'],
    ];
    for (const [kind, body, from, to, expected] of cases) {
      assert.equal(apply(kind, body, from, to).shown, expected, `${kind} ${JSON.stringify(body)} ${from}..${to}`);
    }
  });

  test('a body with CR LF or CR line endings keeps them, and gains no new ones', () => {
    const cases = [
      ['heading', 'one\r\ntwo\r\nthree', 0, 7, '## one\r\n## two\r\nthree'],
      ['list', 'one\r\n\r\ntwo', 4, 5, 'one\r\n- \r\n- two'],
      ['bold', 'one\r\ntwo', 0, 7, '**one\r\ntwo**'],
      ['italic', 'x\r\ny', 2, 2, 'x\r\n*text*y'],
      ['list', 'a\rb\nc', 0, 5, '- a\r- b\n- c'],
    ];
    for (const [kind, body, from, to, expected] of cases) {
      assert.equal(apply(kind, body, from, to).body, expected, `${kind} ${JSON.stringify(body)} ${from}..${to}`);
    }
  });

  test('an unknown command is refused', () => {
    assert.throws(() => formatMarkdownEdit('strike', 'x', 0, 1), RangeError);
  });
});
