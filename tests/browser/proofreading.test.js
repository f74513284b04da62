// Offline proofreading through the real page: the built proofreader worker
// served beside it over loopback, and the web page opened from a file, where
// no worker can start.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { test } from 'node:test';
import { CHECKER_MODULE_FILE } from '../../frontend/src/proofreader/checker-module.js';
import { appHarnessServer } from './lib/app-harness.js';
import { builtFrontend } from './lib/page-server.js';
import { useBrowser } from './lib/use-browser.js';

const env = useBrowser({ server: appHarnessServer });

const status = (page) => page.evaluate(() => document.getElementById('proofreadingStatus').textContent);

test('a misspelt word comes back from the worker as a spelling note with its fix', async () => {
  const page = await env.context.newPage();
  await page.goto(env.server.url('/app.html'));
  await page.waitForFunction(() => window.__quorvel);
  await page.focus('#editor');
  await page.keyboard.type('The wrod is here.');
  await page.waitForFunction(() => document.getElementById('proofreadingStatus').textContent === 'Spelling and grammar checked offline.', null, { timeout: 30000 });
  const notes = await page.evaluate(() => window.__quorvel.analysis.lastAnalysis.issues.filter((n) => n.ruleId.startsWith('linter:')));
  assert.deepEqual(notes.map((n) => [n.ruleId, n.category, n.exactText, n.from, n.to]), [['linter:SpellCheck', 'spelling', 'wrod', 4, 8]]);
  assert.ok(notes[0].fix.replacements.includes('word'));
  // The worker and, beside it, the checker's module it fetched.
  assert.ok(env.server.served.includes('/proofreader-worker.js'));
  assert.ok(env.server.served.includes(`/${CHECKER_MODULE_FILE}`));
  await page.close();
});

test('a page opened from a file shows the engine’s notes and says spelling and grammar are unavailable', async () => {
  const page = await env.context.newPage();
  await page.goto(pathToFileURL(join(builtFrontend, 'web', 'index.html')).href);
  await page.focus('#editor');
  await page.keyboard.type('The report was written by the team. The wrod is here.');
  await page.waitForFunction(() => document.getElementById('proofreadingStatus').textContent === 'Spelling and grammar are unavailable in this build.', null, { timeout: 30000 });
  await page.click('#viewReview');
  await page.waitForFunction(() => document.querySelectorAll('#issues .note-excerpt').length > 0 || document.querySelector('#issues .note-category'));
  assert.notEqual(await page.evaluate(() => document.getElementById('issues').textContent), 'Review is unavailable. Your writing is unchanged. Editing again will retry.');
  assert.equal(await status(page), 'Spelling and grammar are unavailable in this build.');
  await page.close();
});
