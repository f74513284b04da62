import { test } from 'node:test';
import assert from 'node:assert/strict';
import { proseQuoteRanges } from '../proposals/quotes.js';
import { hasStructuralMarkup, structuralMarkupRanges } from '../proposals/markup.js';
import { sentenceAlternatives } from '../proposals/sentence-split.js';
import { openingAlternative } from '../proposals/opening.js';
import { paragraphBreakOptions, breakContext, BREAK_OPTIONS_BUDGET } from '../proposals/paragraph-breaks.js';

const BASE = 'We checked the figures twice last week, and we sent the final report to the board.';

test('split proposals', () => {
  const cases = [
    [BASE, ['We checked the figures twice last week. And we sent the final report to the board.']],
    ['We checked the figures twice last week; we sent the final report to the board.',
      ['We checked the figures twice last week. We sent the final report to the board.']],
    ['They still need more chairs for the hall, but we have not sent the final list yet.',
      ['They still need more chairs for the hall. But we have not sent the final list yet.']],
    ['We checked the figures twice last week, and the board approved the report in full.', []],
    ['We checked the figures twice, last week, and we sent the final report to the board.', []],
    ['We checked it twice last week, and we sent the final report to the board.', []], // a second pronoun
  ];
  for (const blocker of ['because', 'said', 'which', 'perhaps', 'Because']) {
    cases.push([BASE.replace('the final', `${blocker} the final`), []]);
  }
  for (const mark of ['?', ':', '(', ')', '!', '"', '*', '\n']) cases.push([BASE.replace('twice', `twice${mark}`), []]);
  cases.push([BASE.slice(0, -1), []]);
  for (const [sentence, want] of cases) {
    assert.deepEqual(sentenceAlternatives(sentence), want, sentence);
  }
  assert.deepEqual(sentenceAlternatives('We sent it, and we checked.'), [], 'halves under five words');
});

test('opening proposals', () => {
  const cases = [
    ['As a matter of fact, costs rose.', 19, [], 'Costs rose.'],
    ['As a matter of fact, wiki pages grew.', 19, ['wiki'], 'wiki pages grew.'],
    ['As a matter of fact, wiki pages grew.', 19, [' WIKI ', ''], 'wiki pages grew.'],
    ['As a matter of fact, wikipedia grew.', 19, ['wiki'], 'Wikipedia grew.'],
    ['As a matter of fact, because costs rose, we waited.', 19, [], null],
    ['As a matter of fact, which costs rose.', 19, [], null],
    ['As a matter of fact, iPhone sales rose.', 19, [], 'iPhone sales rose.'],
    ['as a matter of fact, costs rose.', 19, [], 'costs rose.'],
    ['As a matter of fact costs rose?', 19, [], null],
    ['As a matter of fact, “costs” rose.', 19, [], null],
    ['As a matter of fact, 5 costs rose.', 19, [], null],
    ['As a matter of fact,costs rose', 19, [], null],
    ['İt is important to note that ǆ rose.', 28, [], 'ǅ rose.'.replace('ǅ', 'Ǆ')],
    ['As a matter of fact, ßig costs rose.', 19, [], 'ßig costs rose.'],
    // The protected-term test compares length-keeping lower-case copies.
    ['As a matter of fact, istanbul grew.', 19, ['İstanbul'], 'istanbul grew.'],
    ['As a matter of fact, istanbul grew.', 19, ['İstanbu'], 'Istanbul grew.'],
  ];
  for (const [sentence, length, terms, want] of cases) {
    assert.equal(openingAlternative(sentence, length, terms), want, sentence);
  }
});

test('quotation scan', () => {
  const cases = [
    ['rock’n’roll and don\'t', [], false],
    ['He said “yes” and \'no\'.', [[8, 13], [18, 22]], false],
    ['“outer ‘inner’ outer”', [[7, 14], [0, 21]], false],
    ['the writers’ room', [], true],
    ["the writers' room", [], true],
    ['«a» ‹b›', [[0, 3], [4, 7]], false],
    ['"open', [], true],
    ['𝐀’𝐀', [], false],
  ];
  for (const [text, ranges, ambiguous] of cases) {
    assert.deepEqual(proseQuoteRanges(text), { ranges: ranges.map(([from, to]) => ({ from, to })), ambiguous }, text);
  }
});

test('structural markup', () => {
  const marked = ['a `b`', 'a ~b', 'x_y', 'a [b]', '<b>', 'a\\b', 'a|b', '    code', '\tcode', 'a\n  # h',
    '> q', '- item', '+ item', '12. item', '3) item', 'see HTTPS://x'];
  for (const text of marked) assert.equal(hasStructuralMarkup(text), true, text);
  for (const text of ['Plain prose.', 'A - dash', '12.5 units', 'a\n   text', '-item']) {
    assert.equal(hasStructuralMarkup(text), false, text);
  }
  const text = 'Plain.\n\n- item\r\n\r\nPlain again.\n```\ncode\n\nmore\n```\nTail.\n~~~\nopen';
  const ranges = structuralMarkupRanges(text).map((r) => text.slice(r.from, r.to));
  assert.deepEqual(ranges, ['- item', 'Plain again.\n```\ncode', 'more\n```\nTail.\n~~~\nopen', '```\ncode\n\nmore\n```', '~~~\nopen']);
  // A line separator in a fence line's rest is part of that line.
  const separated = 'A.\n```js\u2028\ncode\n\nmore\n```';
  assert.deepEqual(structuralMarkupRanges(separated).map((r) => separated.slice(r.from, r.to)),
    ['A.\n```js\u2028\ncode', 'more\n```', '```js\u2028\ncode\n\nmore\n```']);
});

test('paragraph break options', () => {
  const article = (p) => ({ quotes: proseQuoteRanges(p), markup: structuralMarkupRanges(p) });
  const options = (paragraph, text = paragraph, start = 0) => {
    const { quotes, markup } = article(text);
    return paragraphBreakOptions(paragraph, start, text, breakContext(quotes, markup));
  };
  const p = 'One idea ends here. Another begins! A third follows.';
  assert.deepEqual(options(p), [
    { at: 20, replacement: 'One idea ends here.\n\nAnother begins! A third follows.' },
    { at: 36, replacement: 'One idea ends here. Another begins!\n\nA third follows.' },
  ]);
  assert.deepEqual(options('First line.\r\nSecond line.'), [{ at: 13, replacement: 'First line.\r\n\r\nSecond line.' }]);
  const crlfArticle = 'Intro.\r\n\r\nOne. Two.';
  assert.deepEqual(options('One. Two.', crlfArticle, 10), [{ at: 5, replacement: 'One.\r\n\r\nTwo.' }]);
  // No break inside the quotation, nor after its closing mark.
  assert.deepEqual(options('He said “Stop. Now.” Then left. We went home.'),
    [{ at: 32, replacement: 'He said “Stop. Now.” Then left.\n\nWe went home.' }]);
  assert.deepEqual(options('Stop. Now. Go.', '“Stop. Now. Go.”', 1), []);
  assert.deepEqual(options('One *idea*. Two.'), []);
  assert.deepEqual(options('One idea. Two “ideas.'), []);
  assert.deepEqual(options('One idea. Two ideas.', 'One idea. Two ideas.\n\n“Open'), []);
  assert.deepEqual(options('One idea. Two ideas.', '```\nOne idea. Two ideas.', 4), []);

  // One huge paragraph: the options stop where their total length would pass the budget.
  const huge = 'We checked the figures and sent the report. '.repeat(3000).trimEnd();
  const kept = options(huge);
  const total = kept.reduce((sum, o) => sum + o.replacement.length, 0);
  assert.ok(kept.length > 10 && total <= BREAK_OPTIONS_BUDGET && total + huge.length + 2 > BREAK_OPTIONS_BUDGET);
  assert.deepEqual(kept.map((o) => o.at), Array.from({ length: kept.length }, (_, i) => 44 * (i + 1)));
});
