// Offsets the page chose that fall inside a character: the shared edge
// helper, the formatting commands and Apply change, over one table.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { splitsCharacter, wholeCharacters } from '../../frontend/src/engine/graphemes.js';
import { correctionForIssue } from '../../frontend/src/engine/corrections.js';
import { formatMarkdownEdit } from '../../frontend/src/app/editor/markdown-format.js';
import { INSIDE_CHARACTERS } from '../lib/inside-characters.js';

const lone = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/;

test('an end inside a character moves to its edge: the start back, the end on, a caret to the start', () => {
  for (const { name, text, inside, start, end } of INSIDE_CHARACTERS) {
    assert.deepEqual(wholeCharacters(text, inside, inside), { from: start, to: start }, name);
    assert.deepEqual(wholeCharacters(text, 0, inside), { from: 0, to: end }, name);
    assert.deepEqual(wholeCharacters(text, inside, text.length), { from: start, to: text.length }, name);
    assert.deepEqual([splitsCharacter(text, 0, inside), splitsCharacter(text, inside, inside), splitsCharacter(text, start, end)],
      [true, true, false], name);
  }
});

test('without the platform segmenter surrogate pairs and CR LF still stay whole', () => {
  const saved = Intl.Segmenter;
  Intl.Segmenter = undefined;
  try {
    for (const { name, text, inside, start, end, codePoint } of INSIDE_CHARACTERS) {
      assert.deepEqual(wholeCharacters(text, 0, inside), { from: 0, to: codePoint ? end : inside }, name);
    }
  } finally {
    Intl.Segmenter = saved;
  }
});

test('List, Heading and Bold never put a mark inside a character', () => {
  for (const { name, text, inside, end, shown } of INSIDE_CHARACTERS) {
    if (!shown) continue;
    const cases = [
      ['list', inside, inside, `- ${text}`],
      ['heading', inside, inside, `## ${text}`],
      ['bold', 0, inside, `**${text.slice(0, end)}**${text.slice(end)}`],
    ];
    for (const [kind, from, to, body] of cases) {
      const edit = formatMarkdownEdit(kind, text, from, to);
      assert.equal(edit.body, body, `${kind} over ${name}`);
      assert.doesNotMatch(edit.text, lone, `${kind} over ${name}`);
    }
  }
});

test('Apply change refuses a range that parts a character and takes one that holds it whole', () => {
  for (const { name, text, inside, end, shown } of INSIDE_CHARACTERS) {
    if (!shown) continue;
    const note = (to) => ({ from: 0, to, exactText: text.slice(0, to), fix: { replacement: 'X' } });
    assert.equal(correctionForIssue(text, note(inside)), null, name);
    assert.deepEqual(correctionForIssue(text, note(end)), { from: 0, to: end, expectedText: text.slice(0, end), replacement: 'X' }, name);
  }
});
