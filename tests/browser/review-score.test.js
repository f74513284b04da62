// The grade and counts in the real page with the real engine: typing updates
// the status-bar word count, the details dialog and the screen-reader line.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { appHarnessServer } from './lib/app-harness.js';
import { useBrowser } from './lib/use-browser.js';

const env = useBrowser({ server: appHarnessServer });

const article = (body) => ({
  id: 'article-score', title: '', body, modeId: 'clear', createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-01-01T00:00:00.000Z',
  ruleOverrides: {}, ignoredRuleIds: [], ignoredTerms: [], personalWords: [],
});
const text = (page, id) => page.evaluate((i) => document.getElementById(i).textContent, id);
const revision = (page) => page.evaluate(() => window.__quorvel.analysis.currentRev);
const rendered = (page, after) => page.waitForFunction(
  (rev) => { const a = window.__quorvel.analysis.lastAnalysis; return a && a.textRevision > rev; },
  after,
);
const metric = (page, key) => page.evaluate((k) => window.__quorvel.analysis.lastAnalysis.metrics[k], key);

// Twelve plain sentences of ten words: a steady grade.
const STEADY = Array.from({ length: 12 }, (_, i) => `The small dog ran across the green field number ${i + 1}.`).join(' ');

test('typing updates the word count and the details dialog; a selection counts its own words', async () => {
  const page = await env.context.newPage();
  await page.goto(env.server.url('/app.html'));
  await page.waitForFunction(() => window.__quorvel);
  await page.evaluate((r) => window.__quorvel.loadIntoEditor(r), article('A short start.'));
  assert.equal(await text(page, 'statusWords'), '3 words');

  let rev = await revision(page);
  await page.focus('#editor');
  await page.keyboard.press('End');
  await page.keyboard.type(' More words here.');
  await rendered(page, rev);
  assert.equal(await text(page, 'statusWords'), '6 words');
  await page.click('#openMetrics');
  assert.equal(await text(page, 'gradeMain'), 'Too little text for a steady estimate');
  assert.equal(await page.isHidden('#gradeMeter'), true);
  await page.click('[data-close="metricsDialog"]');

  rev = await revision(page);
  await page.focus('#editor');
  await page.keyboard.press('End');
  await page.keyboard.type(` ${STEADY} Then a well-known writer's note.`);
  await rendered(page, rev);
  const total = await metric(page, 'totalWords');
  assert.ok(total > 100);
  assert.equal(await text(page, 'statusWords'), `${total} words`);

  await page.click('#openMetrics');
  const grade = await page.evaluate(() => window.__quorvel.analysis.lastAnalysis.metrics.grade.label);
  assert.equal(await text(page, 'gradeMain'), `Estimated reading grade: ${grade}`);
  assert.match(await page.getAttribute('#gradeMain', 'title'), /^U\.S\. school-grade scale \(ARI \d+\.\d\)\. An estimate — not a verdict\.$/);
  assert.equal(await text(page, 'statusGrade'), `Grade ${grade}`);
  assert.equal(await page.isVisible('#gradeMeter'), true);
  assert.equal(await text(page, 'gradeMeterLbl'), 'Target: grade 8 marked ▼ · lower is simpler.');
  const figures = await page.$$eval('#detailsList dt, #detailsList dd', (nodes) => nodes.map((n) => n.textContent));
  assert.deepEqual(figures.slice(8, 14), ['Prose words', String(await metric(page, 'eligibleWords')), 'Sentences', '15', 'Characters', String(await metric(page, 'charCount'))]);
  assert.match(await text(page, 'versionLine'), /^Engine \S+ · config v\d+\. Syllable metrics approximate\.$/);
  await page.click('[data-close="metricsDialog"]');

  await page.evaluate(() => {
    const editor = document.getElementById('editor');
    const from = editor.value.indexOf('well-known');
    editor.focus();
    editor.setSelectionRange(from, from + 'well-known writer\'s'.length);
    editor.dispatchEvent(new Event('select'));
  });
  assert.equal(await text(page, 'statusWords'), `2 of ${total} words`);
  await page.close();
});

test('the review view announces the summary after a render; the write view does not', async () => {
  const page = await env.context.newPage();
  await page.goto(env.server.url('/app.html'));
  await page.waitForFunction(() => window.__quorvel);
  await page.evaluate(() => window.__quorvel.setView('write'));
  let rev = await revision(page);
  await page.evaluate((r) => { window.__quorvel.loadIntoEditor(r); window.__quorvel.runAnalysis(); }, article(STEADY));
  await rendered(page, rev);
  // The announcement is due 800 ms after the render; wait for its timer to pass.
  await page.waitForFunction(() => window.__quorvel.score.announceTimer === null);
  assert.equal(await text(page, 'srStatus'), '');

  await page.evaluate(() => window.__quorvel.setView('review'));
  rev = await revision(page);
  await page.evaluate(() => window.__quorvel.runAnalysis());
  await rendered(page, rev);
  await page.waitForFunction(() => document.getElementById('srStatus').textContent !== '');
  const { label, words, shown } = await page.evaluate(() => ({
    label: window.__quorvel.analysis.lastAnalysis.metrics.grade.label,
    words: window.__quorvel.analysis.lastAnalysis.metrics.eligibleWords,
    shown: window.__quorvel.analysis.lastAnalysis._uiList.length,
  }));
  assert.equal(await text(page, 'srStatus'), `grade ${label}, ${shown} issues, ${words} prose words.`);
  await page.close();
});
