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
