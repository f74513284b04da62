// The glue with the real checker package. The first test must run first:
// once the module has loaded in this process it is never fetched again.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { Dialect, SuggestionKind } from 'harper.js';
import { CHECKER_MODULE_FILE } from './checker-module.js';
import { CHECKER, CHECKER_NOTICE, CHECKER_SENTENCE } from './checker-notice.js';
import { createProofreaderEngine, DIALECTS, INSERT_AFTER } from './engine.js';
import { createHarperChecker } from './harper-checker.js';
import { proofreadPieces } from './pieces.js';
import { longArticle } from '../../../tests/lib/text-fixtures.js';

// The package's own module file, unless a test names another address (the
// worker's is fetched; here the first test's fetch fails).
let moduleAddress;
const engine = createProofreaderEngine({ createChecker: () => createHarperChecker(moduleAddress), source: CHECKER.source });
const spelling = (notes) => notes.filter((n) => n.category === 'spelling').map((n) => n.exactText);

test('a checker whose module could not load is created afresh by the next request, with no unhandled rejection', async () => {
  const unhandled = [];
  const onUnhandled = (reason) => unhandled.push(reason);
  process.on('unhandledRejection', onUnhandled);
  const realFetch = globalThis.fetch;
  globalThis.fetch = async () => { throw new Error('no module this time'); };
  moduleAddress = `http://127.0.0.1:9/${CHECKER_MODULE_FILE}`;
  try {
    await assert.rejects(engine.checkEnglish({ text: 'The wrod is here.' }), /no module this time/);
  } finally {
    globalThis.fetch = realFetch;
    moduleAddress = undefined;
  }
  const notes = await engine.checkEnglish({ text: 'The wrod is here.' });
  await new Promise((r) => setTimeout(r, 50));
  process.off('unhandledRejection', onUnhandled);
  assert.deepEqual(unhandled, []);
  assert.equal(notes.length, 1);
  assert.deepEqual({ ...notes[0], fix: undefined, explanation: undefined }, {
    id: 'linter:SpellCheck@4-8', ruleId: 'linter:SpellCheck', category: 'spelling', severity: 'review', confidence: 'heuristic',
    from: 4, to: 8, exactText: 'wrod', source: `Harper ${CHECKER.version}`, fix: undefined, explanation: undefined,
  });
  assert.ok(notes[0].fix.replacements.includes('word'));
});

test('our tables and notice match the package: its dialects, its insertion kind, its version and licence text', () => {
  assert.deepEqual(DIALECTS, {
    american: Dialect.American, british: Dialect.British, australian: Dialect.Australian, canadian: Dialect.Canadian, indian: Dialect.Indian,
  });
  assert.equal(INSERT_AFTER, SuggestionKind.InsertAfter);
  const pkg = JSON.parse(readFileSync(new URL('../../../node_modules/harper.js/package.json', import.meta.url), 'utf8'));
  assert.equal(CHECKER.version, pkg.version);
  assert.equal(CHECKER.licence, pkg.license);
  const licence = readFileSync(new URL('../../../node_modules/harper.js/LICENSE', import.meta.url), 'utf8');
  assert.ok(CHECKER_NOTICE.endsWith(`\n\n${licence}`));
  const [heading, address, origin] = CHECKER_NOTICE.split('\n');
  for (const part of [CHECKER.name, pkg.version, 'Apache-2.0', 'contributors']) assert.ok(heading.includes(part), part);
  assert.equal(address, `Source: ${pkg.repository.url.replace(/^git\+/, '').replace(/\.git$/, '')}`);
  assert.match(origin, /npm package harper\.js 2\.10\.0.*without server components/);
  assert.ok(CHECKER_SENTENCE.includes(`${pkg.name} ${pkg.version}`));
});

test('the English variety decides which spellings are wrong', async () => {
  const text = 'I like the colour and the color of it.';
  assert.deepEqual(spelling(await engine.checkEnglish({ text })), ['colour']);
  assert.deepEqual(spelling(await engine.checkEnglish({ text, dialect: 'british' })), ['color']);
  assert.deepEqual(spelling(await engine.checkEnglish({ text, dialect: 'klingon' })), ['colour']);
});

test('a heading is proofread, and muting the title-case rule lets its spelling note through', async () => {
  const text = '# A heading wiht a typo\n\nSome text here.';
  const shown = await engine.checkEnglish({ text });
  assert.ok(shown.every((n) => n.from < text.indexOf('\n')), 'notes fall in the heading');
  assert.ok(shown.length > 0);
  const muted = await engine.checkEnglish({ text, ignoredRuleIds: ['linter:UseTitleCase'] });
  assert.deepEqual(spelling(muted), ['wiht']);
  assert.ok(muted.every((n) => n.ruleId !== 'linter:UseTitleCase'));
  // Unmuted again: the checker's own configuration follows.
  assert.deepEqual(await engine.checkEnglish({ text }), shown);
});

test('personal words hold in any letter case and with either apostrophe', async () => {
  const text = "Zorbix, zorbix and ZORBIX said zorb'n and Zorb’n. The wrod stays.";
  assert.deepEqual(spelling(await engine.checkEnglish({ text })), ['Zorbix', 'zorbix', 'ZORBIX', "zorb'n", 'Zorb’n', 'wrod']);
  assert.deepEqual(spelling(await engine.checkEnglish({ text, personalWords: ['zORBIX', 'zorb’n'] })), ['wrod']);
  assert.deepEqual(spelling(await engine.checkEnglish({ text, personalWords: ['zORBIX', 'zorb’n'], dialect: 'canadian' })), ['wrod']);
});

// The same glue checking each text whole, at once: what the pieces must give.
const wholeText = createProofreaderEngine({
  createChecker: createHarperChecker, source: CHECKER.source, piecesOf: (text) => [{ from: 0, to: text.length }],
});

const ARTICLE = [
  '# Notes from the wrod shop',
  '',
  'The committee met on Tuesday. There was a long debate about the budget, and and the plan.',
  '',
  '- a list item withh a typo',
  '- another item',
  '',
  'He said "yes. Then he left the colour behind.',
  '',
  'We met Harry S.',
  '',
  'Truman, who declared the meeting open.',
  '',
  'And now',
  '',
  'their very empires are gone.',
  '',
  '> A quoted wrod here.',
  '',
  'The last paragraph is short.',
].join('\n');

test('after each change the pieces give the notes of a fresh whole-text check, and only changed pieces are read again', async () => {
  const pieced = createProofreaderEngine({ createChecker: createHarperChecker, source: CHECKER.source });
  const all = 'all';
  // Each step changes the request of the step before; `read`: pieces the
  // checker reads for it.
  const steps = [
    { name: 'first check', change: (r) => r, read: all },
    { name: 'an edit inside one paragraph', change: (r) => ({ ...r, text: r.text.replace('long debate', 'lengthy debait') }), read: 1 },
    { name: 'an edit in the first words of a paragraph', change: (r) => ({ ...r, text: r.text.replace('The last', 'Teh last') }), read: 2 },
    { name: 'undo of that edit', change: (r) => ({ ...r, text: r.text.replace('Teh last', 'The last') }), read: 2 },
    { name: 'an edit that joins two paragraphs', change: (r) => ({ ...r, text: r.text.replace('Harry S.\n\nTruman', 'Harry S. Truman') }), read: 1 },
    { name: 'a new paragraph at the start moves every note', change: (r) => ({ ...r, text: `A new frist paragraph.\n\n${r.text}` }), read: 1 },
    { name: 'back to the stored text', change: (r) => ({ ...r, text: ARTICLE }), read: 2 },
    { name: 'another variety', change: (r) => ({ ...r, dialect: 'british' }), read: all },
    { name: 'a word added to the list', change: (r) => ({ ...r, personalWords: ['wrod'] }), read: all },
    { name: 'an ignored term of two words', change: (r) => ({ ...r, ignoredTerms: ['and and'] }), read: all },
    { name: 'a muted rule', change: (r) => ({ ...r, ignoredRuleIds: ['linter:UnclosedQuotes'] }), read: all },
    { name: 'grammar off', change: (r) => ({ ...r, grammar: false }), read: all },
    { name: 'quotes included', change: (r) => ({ ...r, includeQuotes: true }), read: 0 },
    { name: 'the word taken off the list again', change: (r) => ({ ...r, personalWords: [] }), read: all },
  ];
  let request = { text: ARTICLE };
  for (const step of steps) {
    request = step.change(request);
    let read = 0;
    const notes = await pieced.checkEnglish(request, () => { read += 1; });
    const fresh = await wholeText.checkEnglish(request);
    assert.deepEqual(notes, fresh, step.name);
    assert.ok(notes.length > 0, step.name);
    const pieces = proofreadPieces(request.text).filter(({ from, to }) => request.text.slice(from, to).trim() !== '').length;
    assert.equal(read, step.read === all ? pieces : step.read, step.name);
  }
});

test('findings that look across a paragraph break keep their whole-text result', async () => {
  const pieced = createProofreaderEngine({ createChecker: createHarperChecker, source: CHECKER.source });
  // [text, rule, exact text, whether the whole text keeps that note]: the
  // first needs the text before the break, the others the words after it;
  // an initial's spelling note is dropped either way.
  const cases = [
    ['Beaten; and now\n\ntheir very empires\n\nare gone.', 'linter:TheirToTheyre', 'their', true],
    ['We met Harry S.\n\nTruman, who declared the meeting open.', 'linter:SpellCheck', 'S.', false],
    ['It was a.\n\nThe end came soon.', 'linter:SpellCheck', 'a.', true],
  ];
  for (const [text, rule, exact, kept] of cases) {
    const notes = await pieced.checkEnglish({ text });
    assert.deepEqual(notes, await wholeText.checkEnglish({ text }), text);
    assert.equal(notes.some((n) => n.ruleId === rule && n.exactText === exact), kept, `${text}: ${JSON.stringify(notes.map((n) => [n.ruleId, n.exactText]))}`);
  }
});

test('a 200,000-word article gets its notes, the checker reporting progress piece by piece', async () => {
  const pieced = createProofreaderEngine({ createChecker: createHarperChecker, source: CHECKER.source });
  const text = `${longArticle(200000)}\n\nThe very last wrod.`;
  let read = 0;
  const notes = await pieced.checkEnglish({ text }, () => { read += 1; });
  // One sign of progress per piece read, and no piece read twice.
  assert.ok(read > 900 && read <= proofreadPieces(text).length, `${read} pieces`);
  assert.ok(notes.length > 1000, `${notes.length} notes`);
  assert.equal(notes.at(-1).exactText, 'wrod');
  assert.equal(notes.at(-1).from, text.length - 'wrod.'.length);
});
