// Offline proofreading through the real page: the built proofreader worker
// served beside it over loopback, and the web page opened from a file, where
// no worker can start.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { test } from 'node:test';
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
  assert.ok(env.server.served.includes('/proofreader-worker.js'));
  await page.close();
});

test('the checker’s worker starts with the page, before any check is asked', async () => {
  const page = await env.context.newPage();
  await page.addInitScript(() => {
    // Counts the checks the page asks of its proofreader client.
    let client;
    window.checksAsked = 0;
    Object.defineProperty(window, 'QuorvelProofreader', {
      configurable: true,
      get: () => client,
      set: (value) => {
        client = value;
        const { check } = value;
        value.check = (request) => { window.checksAsked += 1; return check(request); };
      },
    });
  });
  const before = env.server.served.length;
  await page.goto(env.server.url('/app.html'));
  await page.waitForFunction(() => window.__quorvel);
  for (let i = 0; i < 200 && !env.server.served.slice(before).includes('/proofreader-worker.js'); i += 1) await page.waitForTimeout(25);
  assert.ok(env.server.served.slice(before).includes('/proofreader-worker.js'), JSON.stringify(env.server.served.slice(before)));
  assert.equal(await page.evaluate(() => window.checksAsked), 0);
  // The first check then goes to that worker.
  await page.focus('#editor');
  await page.keyboard.type('The wrod is here.');
  await page.waitForFunction(() => document.getElementById('proofreadingStatus').textContent === 'Spelling and grammar checked offline.', null, { timeout: 30000 });
  assert.equal(env.server.served.slice(before).filter((path) => path === '/proofreader-worker.js').length, 1);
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
