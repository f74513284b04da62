// The notes the real checker gives on prose that it used to get wrong:
// misspellings hidden under a heading's or a long sentence's finding,
// initials taken for misspellings, and quotations that run over paragraphs
// in the usual way taken for unclosed ones. Each case is checked on the
// whole text, and again paragraph by paragraph with the notes filtered over
// the whole text, as a worker that checks by paragraph does.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { CHECKER } from './checker-notice.js';
import { createProofreaderEngine } from './engine.js';
import { createHarperChecker } from './harper-checker.js';
import { filterNotes, lintConfigJSON } from './note-filters.js';

const engine = createProofreaderEngine({ createChecker: createHarperChecker, source: CHECKER.source });

const LONG = 'In the years that followed the war the nation built roads, schools, hospitals, ports and power lines, '
  + 'and it trained teachers, nurses and engineers in numbers never seen before, so that by the end of the decade '
  + 'a child born in a small town could expect an edcuation that her parents had only dreamed of for themselves.';

// [what, text, spelling notes, unclosed-quotation notes (their offsets)]
const CASES = [
  ['a misspelling in a heading', '# A mispeled heading\n\nSome text here.', ['mispeled'], []],
  ['a correct sentence-case heading', '# The state of the union\n\nSome text here.', [], []],
  ['a misspelling in a long sentence', LONG, ['edcuation'], []],
  ['initials', 'President William J. Clinton met M. Dupont, and J. R. R. Tolkien wrote teh book.', ['teh'], []],
  ['a quotation over three paragraphs, straight marks',
    '"The first paragraph of a long quotation.\n\n"The second paragraph goes on.\n\n"The last one closes it."\n\nAfter it.', [], []],
  ['a quotation over two paragraphs, curly marks', '\u201CThe first paragraph.\n\n\u201CThe second one closes it.\u201D', [], []],
  ['a curly quotation closed in the next paragraph', '\u201CYou have used these weapons.\n\nWe will stop you.\u201D Last year it passed.', [], []],
  ['a quotation closed in its paragraph after a hyphen', 'It bears the same trade-mark-"Made in Germany." We resist it.', [], []],
  ['a quotation never closed', 'He said "this never closes.\n\nNext paragraph.', [], [8]],
  ['a running quotation never closed', '"One paragraph.\n\n"Another paragraph.\n\nAfter it.', [], [0, 17]],
];

const spelling = (notes) => notes.filter((n) => n.category === 'spelling').map((n) => n.exactText);
const unclosed = (notes) => notes.filter((n) => n.ruleId === 'linter:UnclosedQuotes').map((n) => n.from);

// The text checked paragraph by paragraph, the notes moved to whole-text
// offsets and then filtered over the whole text.
async function byParagraph(text) {
  const notes = [];
  const pieces = /[^\n]+(?:\n(?!\n)[^\n]*)*/g;
  for (let m = pieces.exec(text); m; m = pieces.exec(text)) {
    for (const note of await engine.checkEnglish({ text: m[0] })) {
      notes.push({ ...note, from: note.from + m.index, to: note.to + m.index });
    }
  }
  return filterNotes(text, notes);
}

test('proofreading on real prose: misspellings always shown, initials never, running quotations closed', async () => {
  for (const [what, text, misspelt, quotes] of CASES) {
    const whole = await engine.checkEnglish({ text });
    assert.deepEqual([spelling(whole), unclosed(whole)], [misspelt, quotes], what);
    assert.ok(whole.every((n) => n.ruleId !== 'linter:UseTitleCase' && n.ruleId !== 'linter:RepeatedWords'), what);
    const pieces = await byParagraph(text);
    assert.deepEqual([spelling(pieces), unclosed(pieces)], [misspelt, quotes], `${what}, by paragraph`);
  }
});

test('the rules off by default stay off with the writer’s muted rules', () => {
  assert.equal(lintConfigJSON([]), '{"LongSentences":false,"UseTitleCase":false}');
  assert.equal(lintConfigJSON(['UseTitleCase', 'Aa']), '{"Aa":false,"LongSentences":false,"UseTitleCase":false}');
});
