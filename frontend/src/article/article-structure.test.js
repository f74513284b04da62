import { test } from 'node:test';
import assert from 'node:assert/strict';
import { articleBlocks, structureReport, correctionForIssue, dismissalKey } from './article.js';

const blocks = (text) => articleBlocks(text).map((b) => {
  const brief = [b.type, b.text, text.slice(b.from, b.to)];
  if (b.level !== undefined) brief.push(b.level);
  if (b.number !== undefined) brief.push(b.number);
  return brief;
});

test('article blocks', () => {
  const cases = [
    ['---\ntitle: x\nmore', []],
    ['---\nk: v\n---\nText', [['paragraph', 'Text', 'Text']]],
    ['Title\n===', [['heading', 'Title', 'Title\n===', 1]]],
    ['Sub\n--- \r\nx', [['heading', 'Sub', 'Sub\n--- \r', 2], ['paragraph', 'x', 'x']]],
    ['Line one\nline two\n---', [['paragraph', 'Line one\nline two', 'Line one\nline two']]],
    ['\n===', [['paragraph', '===', '===']]],
    ['## Intro ##', [['heading', 'Intro', '## Intro ##', 2]]],
    ['####### seven', [['paragraph', '####### seven', '####### seven']]],
    ['#tag', [['paragraph', '#tag', '#tag']]],
    ['    - four spaces\n3) third\n12. twelfth', [['list', 'four spaces', '    - four spaces'],
      ['ordered', 'third', '3) third', 3], ['ordered', 'twelfth', '12. twelfth', 12]]],
    ['- a\n- b', [['list', 'a', '- a'], ['list', 'b', '- b']]],
    ['> one\n>two\n\n> three', [['quote', 'one\ntwo', '> one\n>two'], ['quote', 'three', '> three']]],
    ['    code\n\tmore\n\n    apart', [['code', 'code\nmore', '    code\n\tmore'], ['code', 'apart', '    apart']]],
    ['```js\na\n``\n```\nafter', [['code', 'a\n``\n', '```js\na\n``\n```'], ['paragraph', 'after', 'after']]],
    ['~~~~\na\n~~~\n~~~~~ \n', [['code', 'a\n~~~\n', '~~~~\na\n~~~\n~~~~~ ']]],
    ['```\nopen\n\n# not a heading', [['code', 'open\n\n# not a heading\n', '```\nopen\n\n# not a heading']]],
    ['***\n___\n\n  para\r\nline\r\n', [['paragraph', '  para\nline', '  para\r\nline\r']]],
    // Only a line feed ends a line; a line separator is part of the heading or fence line.
    ['# Intro\u2028more', [['heading', 'Intro\u2028more', '# Intro\u2028more', 1]]],
    ['```js\u2028x\ncode\n```', [['code', 'code\n', '```js\u2028x\ncode\n```']]],
  ];
  for (const [text, want] of cases) assert.deepEqual(blocks(text), want, JSON.stringify(text));
  assert.equal(typeof articleBlocks('3) x')[0].number, 'number');
  assert.deepEqual(Object.keys(articleBlocks('# T')[0]), ['type', 'text', 'from', 'to', 'level']);
});

const gaps = (text, title) => structureReport(text, 120, title).issues.filter((n) => n.ruleId === 'heading-gap')
  .map((n) => [n.explanation, n.fix.replacement]);

test('heading gaps and their fixes', () => {
  assert.deepEqual(gaps('## Intro\n\nText.', false), [['Heading level 2 skips level 1. Consider a consistent hierarchy.', '# Intro']]);
  assert.deepEqual(gaps('## Intro\n\nText.\n\n#### Deep', true), [['Heading level 4 skips level 3. Consider a consistent hierarchy.', '### Deep']]);
  assert.deepEqual(gaps('  ### Indented ##\n', true), [['Heading level 3 skips level 2. Consider a consistent hierarchy.', '  ## Indented ##']]);
  // Only the run of "-" changes; indentation, trailing blanks and the carriage return stay.
  assert.deepEqual(gaps('Sub\r\n  ---- \t\r\nText', false), [['Heading level 2 skips level 1. Consider a consistent hierarchy.', 'Sub\r\n  ==== \t\r']]);
  assert.deepEqual(gaps('# A\n\n### C\n\n## B\n\n#### D', false).map((g) => g[1]), ['## C', '### D']);
  assert.deepEqual(gaps('# A\n\n## B', false), []);
});

test('structure report: sections, long paragraphs, the opening prompt', () => {
  const long = Array.from({ length: 6 }, (_, i) => `Sentence ${i} has some words.`).join(' ');
  const text = `Intro words here.\n\n# Part one\n\n${long}\n\n\`\`\`\ncode words\n\`\`\`\n\n> quoted words\n\n## Empty`;
  const report = structureReport(text, 20, true);
  assert.deepEqual(report.headings.map((h) => h.text), ['Part one', 'Empty']);
  assert.deepEqual(report.sections.map((s) => [s.title, s.words, text.slice(s.from, s.to).slice(0, 6)]),
    [['Opening', 3, 'Intro '], ['Part one', 32, '# Part'], ['Empty', 0, '## Emp']]);
  assert.deepEqual(report.issues.map((n) => [n.ruleId, n.prompt, n.exactText.slice(0, 10)]),
    [['opening-prompt', true, 'Intro word'], ['long-paragraph', false, 'Sentence 0']]);
  const note = report.issues[1];
  assert.equal(note.explanation, 'This paragraph has 30 words (profile threshold: 20). Choose a sentence boundary '
    + 'if a break would help the idea develop, or keep the paragraph intact.');
  assert.equal(note.breakOptions.length, 5);
  assert.equal(note.breakOptions[0].replacement, long.replace('words. ', 'words.\n\n'));
  assert.deepEqual(Object.keys(note), ['ruleId', 'category', 'severity', 'from', 'to', 'exactText', 'explanation', 'prompt', 'breakOptions']);
  assert.equal(report.issues[0].explanation, 'Self-review prompt: does this opening tell your intended reader what '
    + 'the article will explore? This is a question, not a detected problem.');

  const noOpening = structureReport('# Title\n\n- a list only');
  assert.deepEqual([noOpening.sections.map((s) => s.title), noOpening.issues], [['Title'], []]);
  // Words: apostrophes join, hyphens split; the default limit is 120.
  assert.equal(structureReport("don't well-known").sections[0].words, 3);
  // Same span: the long-paragraph note was made first and stays first.
  assert.deepEqual(structureReport(Array(121).fill('w').join(' ')).issues.map((n) => n.ruleId),
    ['long-paragraph', 'opening-prompt']);
  assert.equal(structureReport(Array(120).fill('w').join(' ')).issues.length, 1);
});

test('corrections', () => {
  const fixOf = (text, from, to, replacement, extra = {}) => correctionForIssue(text,
    { from, to, exactText: text.slice(from, to), fix: { replacement, ...extra } });
  const cases = [
    ['removal takes the following space', ['a very long day', 2, 6, ''], { from: 2, to: 7, expectedText: 'very ', replacement: '' }],
    ['else the space before', ['a day very', 6, 10, ''], { from: 5, to: 10, expectedText: ' very', replacement: '' }],
    ['not the space before a line feed', ['a very\nnext', 2, 6, ''], { from: 2, to: 6, expectedText: 'very', replacement: '' }],
    ['a tab counts', ['a\tvery', 2, 6, ''], { from: 1, to: 6, expectedText: '\tvery', replacement: '' }],
    ['kept spaces when told', ['a very long', 2, 6, '', { consumeAdjacentSpace: false }], { from: 2, to: 6, expectedText: 'very', replacement: '' }],
    ['replacement', ['In order to go', 0, 11, 'To'], { from: 0, to: 11, expectedText: 'In order to', replacement: 'To' }],
    ['same text', ['the end', 0, 3, 'the'], null],
    ['empty span', ['abc', 1, 1, 'x'], null],
    ['past the end', ['abc', 1, 4, 'x'], null],
    ['negative start', ['abc', -1, 2, 'x'], null],
    ['fractional offset', ['abc', 0.5, 2, 'x'], null],
    ['replacement not text', ['abc', 0, 2, null], null],
  ];
  for (const [label, args, want] of cases) assert.deepEqual(fixOf(...args), want, label);
  const changed = { from: 0, to: 3, exactText: 'the', fix: { replacement: 'a' } };
  assert.equal(correctionForIssue('she end', changed), null, 'text changed since the analysis');
  assert.equal(correctionForIssue('the end', { ...changed, fix: null }), null);
  assert.equal(correctionForIssue('the end', null), null);
  assert.equal(correctionForIssue('', { from: 0, to: 0, exactText: '', fix: { replacement: 'x' } }), null);
});

test('dismissal keys are the stored legacy text', () => {
  const text = 'First para.\n\nSecond "para" with \\ slash/ and é 😀.\n\nThird.';
  const from = text.indexOf('para"');
  const note = { ruleId: 'simpler', category: 'simpler', from, to: from + 4, exactText: 'para', explanation: 'Use “x”.' };
  assert.equal(dismissalKey(note, text),
    '["simpler","Second \\"para\\" with \\\\ slash/ and é 😀.","para","Use “x”."]');
  assert.equal(dismissalKey({ ruleId: '', category: 'structure', from: 0, to: 5, exactText: 'First' }, text),
    '["structure","First para.","First",null]');
  assert.equal(dismissalKey({ from: 0, to: 0 }, 'a\tb\u0001\ud800\u2028'), '[null,"a\\tb\\u0001\\ud800\u2028",null,null]');
  // Searching back from start - 1 finds a pair of line feeds that begins there.
  assert.equal(JSON.parse(dismissalKey({ ruleId: 'x', from: 3, to: 4 }, 'a\n\nb\n\nc'))[1], 'b');
  assert.equal(JSON.parse(dismissalKey({ ruleId: 'x', from: 3, to: 3 }, 'a\n\nb'))[1], 'b');
});
