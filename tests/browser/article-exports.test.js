// Copying, exporting and printing the open article in the built page: as a
// web page (downloads, the web clipboard, the browser's printing) and inside
// the shell against its double (the host's save dialog, clipboard and, on a
// Mac, printing), with the fallbacks when the host fails.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { describe, test } from 'node:test';
import { useBothModes } from './lib/both-modes.js';
import { openEmptyWebPage, openPage } from './lib/open-page.js';

const env = useBothModes();

const ready = (page) => page.waitForFunction(() => !document.querySelector('#editor').disabled && window.QuorvelWorkspace);
const note = (page) => page.locator('#copyNote').textContent();
const calls = (page, command) => page.evaluate((c) => window.__shellDouble.calls.filter((x) => x.command === c).map((x) => x.args), command);
const article = (title, body) => ({
  id: 'article-a', title, body, createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-02-01T00:00:00.000Z',
  modeId: 'clear', ruleOverrides: {}, ignoredRuleIds: [], ignoredTerms: [], personalWords: [],
});

async function hostPage(doc, answers = {}, initScript = null) {
  const context = env.context;
  const { page } = await openPage(context, env.host.url(), {
    shell: {
      quorvel_load: { value: { doc: null, prefs: null, recovered: false, needs_folder: false, location: '/lib' } },
      quorvel_library_load: { value: { articles: [doc], recovered: [] } },
      quorvel_library_save: { value: { preferencesSaved: true, preferencesError: null } },
      ...answers,
    },
  });
  if (initScript) {
    await page.addInitScript(initScript);
    await page.reload();
  }
  await ready(page);
  return page;
}

async function webPage(title, body) {
  const page = await openEmptyWebPage(env.context, env.web.url(), ready);
  await page.locator('#docTitle').fill(title);
  await page.locator('#editor').fill(body);
  return page;
}

async function more(page, id) {
  if (!(await page.locator('#moreMenu').evaluate((m) => m.open))) await page.locator('#moreMenu > summary').click();
  if (['btnDownload', 'btnDownloadTxt', 'optHeader'].includes(id)) {
    if (!(await page.locator('#dlMenu').evaluate((m) => m.open))) await page.locator('#dlMenu > summary').click();
  }
  await page.locator(`#${id}`).click();
}

// The download a click starts: its suggested name and its text.
async function downloaded(page, id) {
  const [download] = await Promise.all([page.waitForEvent('download'), more(page, id)]);
  return [download.suggestedFilename(), readFileSync(await download.path(), 'utf8')];
}

describe('exports as a web page', () => {
  test('Markdown and plain text: the name from the title, the headline as chosen, the body with its own line endings', async () => {
    const page = await webPage('aux.notes', 'First.\n\nSecond.');
    assert.deepEqual(await downloaded(page, 'btnDownload'), ['_aux.notes.md', '# aux.notes\n\nFirst.\n\nSecond.']);
    assert.equal(await note(page), 'Downloaded _aux.notes.md (UTF-8, with headline).');
    assert.equal(await page.locator('#moreMenu').getAttribute('open'), null);
    assert.equal(await page.locator('#dlMenu').getAttribute('open'), null);
    assert.deepEqual(await downloaded(page, 'btnDownloadTxt'), ['_aux.notes.txt', 'aux.notes\n\nFirst.\n\nSecond.']);
    await more(page, 'optHeader');
    assert.deepEqual(await downloaded(page, 'btnDownloadTxt'), ['_aux.notes.txt', 'First.\n\nSecond.']);
    assert.equal(await note(page), 'Downloaded _aux.notes.txt (UTF-8, body only).');
    // The temporary link goes again.
    await page.waitForFunction(() => document.querySelectorAll('a[download]').length === 0);
    await page.close();
  });

  test('a long title with an emoji at the cut and control characters gives a clean name', async () => {
    const page = await webPage(`${'w'.repeat(79)}😀 tail`, 'Body.');
    assert.equal((await downloaded(page, 'btnDownload'))[0], `${'w'.repeat(79)}.md`);
    await page.locator('#docTitle').fill('Tab\there: "quotes" / slash');
    assert.equal((await downloaded(page, 'btnDownload'))[0], 'Tabhere quotes  slash.md');
    await page.close();
  });

  test('Copy writes the plain-text export, or selects the text for a manual copy without a clipboard', async () => {
    const page = await webPage('Title', 'Body text.');
    await env.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(env.web.url()).origin });
    try {
      await more(page, 'btnCopy');
      await page.waitForFunction(() => document.querySelector('#copyNote').textContent !== '');
      assert.equal(await note(page), 'Article copied.');
      assert.equal(await page.evaluate(() => navigator.clipboard.readText()), 'Title\n\nBody text.');
    } finally {
      await env.context.clearPermissions();
    }
    await page.evaluate(() => Object.defineProperty(navigator, 'clipboard', { value: undefined }));
    await more(page, 'btnCopy');
    assert.match(await note(page), /^Copy needs permission — text selected\. Press (Ctrl|Cmd)\+C to copy\.$/);
    assert.deepEqual(await page.evaluate(() => {
      const e = document.activeElement;
      return [e.id, e.selectionStart, e.selectionEnd];
    }), ['editor', 0, 'Body text.'.length]);
    await page.close();
  });

  test('Print uses the browser\'s printing; the print area holds the current text before any printing', async () => {
    const page = await webPage('Printed title', 'Printed body.');
    await page.evaluate(() => {
      window.__printed = 0;
      window.print = () => { window.__printed += 1; };
    });
    await more(page, 'btnPrint');
    assert.equal(await page.evaluate(() => window.__printed), 1);
    assert.equal(await page.locator('#moreMenu').getAttribute('open'), null);
    await page.locator('#editor').fill('Changed since.');
    const printArea = () => page.evaluate(() => {
      window.dispatchEvent(new Event('beforeprint'));
      return document.querySelector('#printDoc').textContent;
    });
    assert.equal(await printArea(), 'Printed titleChanged since.');
    await more(page, 'optHeader');
    assert.equal(await printArea(), 'Changed since.');
    await page.close();
  });
});

describe('exports inside the shell', () => {
  test('the host\'s save dialog: saved, cancelled, and a failure falls back to a download', async () => {
    const page = await hostPage(article('Draft: one', 'Line one.\r\nLine two.'), {
      quorvel_save_as: [{ value: true }, { value: false }, { error: 'unsupported path' }],
    });
    await more(page, 'btnDownload');
    await page.waitForFunction(() => document.querySelector('#copyNote').textContent !== '');
    assert.equal(await note(page), 'Saved Draft one.md.');
    assert.deepEqual(await calls(page, 'quorvel_save_as'), [{ name: 'Draft one.md', content: '# Draft: one\n\nLine one.\r\nLine two.' }]);
    await more(page, 'btnDownloadTxt');
    await page.waitForFunction(() => document.querySelector('#copyNote').textContent === 'Save cancelled.');
    const [name, text] = await downloaded(page, 'btnDownload');
    assert.deepEqual([name, text], ['Draft one.md', '# Draft: one\n\nLine one.\r\nLine two.']);
    assert.equal(await note(page), 'Downloaded Draft one.md (UTF-8, with headline).');
    await page.close();
  });

  test('the notice names the file the dialog wrote, renamed there by the writer', async () => {
    const page = await hostPage(article('Draft', 'Text.'), { quorvel_save_as: { value: 'Final version.md' } });
    await more(page, 'btnDownload');
    await page.waitForFunction(() => document.querySelector('#copyNote').textContent !== '');
    assert.equal(await note(page), 'Saved Final version.md.');
    assert.equal((await calls(page, 'quorvel_save_as'))[0].name, 'Draft.md');
    await page.close();
  });

  test('Copy hands the text to the host\'s clipboard; a refused copy selects the text', async () => {
    const page = await hostPage(article('', 'Only body.'), { quorvel_copy: [{ value: null }, { error: 'the system clipboard is unavailable' }] });
    await more(page, 'btnCopy');
    await page.waitForFunction(() => document.querySelector('#copyNote').textContent === 'Article copied.');
    assert.deepEqual(await calls(page, 'quorvel_copy'), [{ text: 'Only body.' }]);
    await more(page, 'btnCopy');
    await page.waitForFunction(() => document.querySelector('#copyNote').textContent.startsWith('Copy needs permission'));
    assert.equal(await page.evaluate(() => document.activeElement.id), 'editor');
    await page.close();
  });

  test('on a Mac the host prints the rendered print area; a failure says why', async () => {
    const mac = () => Object.defineProperty(Navigator.prototype, 'platform', { get: () => 'MacIntel' });
    const page = await hostPage(article('Mac title', 'Mac body.'), { quorvel_print: [{ value: null }, { error: 'no printer' }] }, mac);
    await page.evaluate(() => {
      window.print = () => { throw new Error('the web view printed'); };
    });
    await more(page, 'btnPrint');
    await page.waitForFunction(() => window.__shellDouble.calls.some((c) => c.command === 'quorvel_print'));
    assert.equal(await page.locator('#printDoc').textContent(), 'Mac titleMac body.');
    await more(page, 'btnPrint');
    await page.waitForFunction(() => document.querySelector('#copyNote').textContent !== '');
    assert.equal(await note(page), 'Print could not open: no printer');
    await page.close();
  });
});
