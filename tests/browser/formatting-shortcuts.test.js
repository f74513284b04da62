// The Format commands and the page's keyboard shortcuts in the real page:
// each format is one native undo step that restores text and canonical
// body; the document keys step notes, save in web mode only and close
// disclosures.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { appHarnessServer } from './lib/app-harness.js';
import { openEmptyWebPage, openPage } from './lib/open-page.js';
import { useBrowser } from './lib/use-browser.js';

const env = useBrowser({ server: appHarnessServer, host: { mode: 'host' } });

async function open() {
  const page = await openEmptyWebPage(env.context, env.server.url('/app.html'), (p) =>
    p.waitForFunction(() => window.__quorvel && !window.__quorvel.page.initializing));
  // Whether the page kept each key's default, seen after every page handler.
  await page.evaluate(() => {
    window.__prevented = [];
    window.addEventListener('keydown', (e) => window.__prevented.push([e.key, e.defaultPrevented]));
  });
  return page;
}

const article = (body) => ({
  id: 'article-format', title: '', body, modeId: 'clear', createdAt: '2026-01-01T00:00:00.000Z',
  updatedAt: '2026-01-01T00:00:00.000Z', ruleOverrides: {}, ignoredRuleIds: [], ignoredTerms: [], personalWords: [],
});

async function loadAndSelect(page, body, from, to = from) {
  await page.evaluate(([record, f, t]) => {
    window.__quorvel.loadIntoEditor(record);
    const editor = document.getElementById('editor');
    editor.focus();
    editor.setSelectionRange(f, t);
  }, [article(body), from, to]);
}

const editorState = (page) => page.evaluate(() => {
  const editor = document.getElementById('editor');
  return { value: editor.value, caret: [editor.selectionStart, editor.selectionEnd], body: window.__quorvel.page.state.body };
});

async function clickFormat(page, id) {
  await page.click('#moreMenu > summary');
  await page.evaluate(() => { document.querySelector('#moreMenu .more-sub:not(#dlMenu)').open = true; });
  await page.click(`#${id}`);
}

describe('formatting', () => {
  test('each key and button is one edit that one native undo takes back, text and CR LF body', async () => {
    const page = await open();
    const body = 'one two\r\nthree\r\nfour';
    const cases = [
      ['Control+b', [4, 7], 'one **two**\nthree\nfour', 11, 'one **two**\r\nthree\r\nfour'],
      ['Control+i', [4, 4], 'one *text*two\nthree\nfour', 10, 'one *text*two\r\nthree\r\nfour'],
      ['Control+Shift+B', [0, 3], '**one** two\nthree\nfour', 7, '**one** two\r\nthree\r\nfour'],
      ['Meta+i', [8, 13], 'one two\n*three*\nfour', 15, 'one two\r\n*three*\r\nfour'],
      ['formatHeading', [10, 10], 'one two\n## three\nfour', 13, 'one two\r\n## three\r\nfour'],
      ['formatList', [2, 13], '- one two\n- three\nfour', 17, '- one two\r\n- three\r\nfour'],
    ];
    for (const [action, [from, to], value, caret, stored] of cases) {
      await loadAndSelect(page, body, from, to);
      if (action.startsWith('format')) await clickFormat(page, action);
      else await page.keyboard.press(action);
      assert.deepEqual(await editorState(page), { value, caret: [caret, caret], body: stored }, action);
      assert.equal(await page.evaluate(() => document.getElementById('moreMenu').open), false, action);
      await page.keyboard.press('Control+z');
      const undone = await editorState(page);
      assert.deepEqual([undone.value, undone.body], ['one two\nthree\nfour', body], `${action} undone`);
    }
    await page.close();
  });

  test('Ctrl+Alt+B, and Ctrl+B outside the editor, change nothing', async () => {
    const page = await open();
    await loadAndSelect(page, 'one two', 0, 3);
    await page.keyboard.press('Control+Alt+b');
    await page.focus('#docTitle');
    await page.keyboard.press('Control+b');
    assert.equal((await editorState(page)).body, 'one two');
    await page.close();
  });

  test('from the Read view the command leaves it and formats the selection the editor had', async () => {
    const page = await open();
    const paragraphs = Array.from({ length: 60 }, (_, i) => `Paragraph ${i} with enough words to take a line.`).join('\n\n');
    await loadAndSelect(page, `Target word.\n\n${paragraphs}`, 0, 6);
    await page.click('#viewPreview');
    // The reader moves on, so leaving the Read view puts the caret elsewhere.
    await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
    await clickFormat(page, 'formatBold');
    const state = await editorState(page);
    assert.ok(state.value.startsWith('**Target** word.'), state.value.slice(0, 30));
    assert.deepEqual(state.caret, [10, 10]);
    assert.equal(await page.evaluate(() => window.__quorvel.page.previewOpen), false);
    await page.close();
  });

  test('a refused editing command gives a direct replacement with the exact body', async () => {
    const page = await open();
    await loadAndSelect(page, 'a\r\nb', 0, 3);
    await page.evaluate(() => { document.execCommand = () => false; });
    await page.keyboard.press('Control+b');
    assert.deepEqual(await editorState(page), { value: '**a\nb**', caret: [7, 7], body: '**a\r\nb**' });
    await page.close();
  });

  test('while a workspace operation or the close handshake runs it changes nothing but closes the More menu', async () => {
    const page = await open();
    for (const flag of ['transitioning', 'closePending']) {
      await loadAndSelect(page, 'one two', 0, 3);
      await page.evaluate((f) => {
        document.getElementById('moreMenu').open = true;
        window.__quorvel.page[f] = true;
      }, flag);
      await page.keyboard.press('Control+b');
      const after = await page.evaluate((f) => {
        window.__quorvel.page[f] = false;
        return [document.getElementById('editor').value, document.getElementById('moreMenu').open];
      }, flag);
      assert.deepEqual(after, ['one two', false], flag);
    }
    await page.close();
  });
});

describe('document shortcuts', () => {
  test('F2 and Shift+F2 step through notes and wrap, F2 opens the Review view, but not under an open dialog', async () => {
    const page = await open();
    // Three notes: two passive, one intensifier.
    await page.evaluate((record) => {
      window.__rev = window.__quorvel.analysis.currentRev;
      window.__quorvel.loadIntoEditor(record);
      window.__quorvel.runAnalysis();
    }, article('The cake was eaten. It was very good. The pie was eaten too.'));
    await page.waitForFunction(() => (window.__quorvel.analysis.lastAnalysis?.textRevision ?? -1) > window.__rev);
    const at = () => page.evaluate(() => [document.body.dataset.review, document.getElementById('issuePosition').textContent]);
    await page.focus('#editor');
    await page.keyboard.press('F2');
    assert.deepEqual(await at(), ['review', '2 / 3'], 'from the Write view');
    await page.keyboard.press('F2');
    await page.keyboard.press('F2');
    assert.deepEqual(await at(), ['review', '1 / 3'], 'past the last note');
    await page.keyboard.press('Shift+F2');
    assert.deepEqual(await at(), ['review', '3 / 3'], 'before the first note');
    await page.click('#openMetrics');
    await page.keyboard.press('F2');
    assert.deepEqual(await at(), ['review', '3 / 3'], 'under a dialog');
    assert.deepEqual(await page.evaluate(() => window.__prevented.filter(([key]) => key === 'F2').map(([, p]) => p)), [true, true, true, true, false]);
    await page.close();
  });

  test('Ctrl+S clicks "Save working copy" in web mode and is left to the menu inside the shell', async () => {
    const web = await open();
    const { page: host } = await openPage(env.context, env.host.url(), {
      shell: { quorvel_load: { value: { doc: null, prefs: null, recovered: false, needs_folder: false, location: '/lib' } },
        quorvel_library_load: { value: { articles: [], recovered: [] } } },
    });
    await host.waitForFunction(() => !document.querySelector('#editor').disabled);
    const results = [];
    for (const page of [web, host]) {
      const clicks = await page.evaluate(() => {
        window.__clicks = 0;
        window.__keptDefault = null;
        document.getElementById('saveWorkingCopy').addEventListener('click', () => { window.__clicks += 1; });
        window.addEventListener('keydown', (e) => { window.__keptDefault = !e.defaultPrevented; });
        document.getElementById('editor').focus();
        return window.__clicks;
      });
      assert.equal(clicks, 0);
      await page.keyboard.press('Control+s');
      results.push(await page.evaluate(() => [window.__clicks, window.__keptDefault]));
    }
    assert.deepEqual(results, [[1, false], [0, true]]);
    await web.close();
    await host.close();
  });

  test('Escape closes the first open disclosure (the More menu) and focuses its summary', async () => {
    const page = await open();
    await page.click('#moreMenu > summary');
    await page.click('#moreMenu .more-sub:not(#dlMenu) > summary');
    await page.keyboard.press('Escape');
    const state = await page.evaluate(() => ({
      more: document.getElementById('moreMenu').open,
      focus: document.activeElement.matches('#moreMenu > summary'),
    }));
    assert.deepEqual(state, { more: false, focus: true });
    // Nothing left to close: the key keeps its default.
    await page.keyboard.press('Escape');
    assert.deepEqual(await page.evaluate(() => window.__prevented.map(([, p]) => p)), [true, false]);
    await page.close();
  });
});
