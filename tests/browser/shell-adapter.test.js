// The adapter script in the host page, against the shell double: start-up
// sequence, menu ids turned into page actions, and the close listener.
import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, test } from 'node:test';
import { launchChromium } from '../lib/chromium.js';
import { openPage } from './lib/open-page.js';
import { startPageServer } from './lib/page-server.js';
import { invokedCommands } from './lib/shell-double.js';

let context;
let server;
before(async () => {
  context = await launchChromium();
  server = await startPageServer({ mode: 'host' });
});
after(async () => {
  await context.close();
  await server.close();
});

// The page runs its own start-up through the adapter first; the scripted
// answers and the recorded calls start after it.
async function hostPage(answers = {}) {
  const { page } = await openPage(context, server.url(), { shell: {} });
  await page.waitForFunction(() => !document.getElementById('editor').disabled);
  await page.evaluate((scripted) => {
    window.__shellDouble.calls.length = 0;
    for (const [command, replies] of Object.entries(scripted)) window.__shellDouble.answer(command, replies);
  }, answers);
  return page;
}

describe('start-up through the adapter', () => {
  test('asks for a folder first when none is configured, then loads the library', async () => {
    const page = await hostPage({
      quorvel_load: [
        { value: { doc: null, prefs: null, recovered: false, needs_folder: true, location: '/home/w/quorvel' } },
        { value: { doc: null, prefs: { theme: 'dark' }, recovered: false, needs_folder: false, location: '/srv/articles' } },
      ],
      quorvel_choose_folder: { value: '/srv/articles' },
      quorvel_library_load: { value: { articles: [{ id: 'article-1' }], recovered: ['article-1'] } },
    });
    const state = await page.evaluate(() => __QUORVEL_SHELL__.loadDoc());
    assert.deepEqual(state, { doc: null, prefs: { theme: 'dark' }, articles: [{ id: 'article-1' }], location: '/srv/articles', recovered: true });
    assert.deepEqual(await invokedCommands(page), ['quorvel_load', 'quorvel_choose_folder', 'quorvel_load', 'quorvel_library_load']);
    await page.close();
  });

  test('a failing folder choice fails start-up with the host text and loads nothing more', async () => {
    const page = await hostPage({
      quorvel_load: { value: { doc: null, prefs: null, recovered: false, needs_folder: true, location: '/d' } },
      quorvel_choose_folder: { error: 'unsupported folder path' },
    });
    const failure = await page.evaluate(() => __QUORVEL_SHELL__.loadDoc().then(() => 'loaded', (e) => e));
    assert.equal(failure, 'unsupported folder path');
    assert.deepEqual(await invokedCommands(page), ['quorvel_load', 'quorvel_choose_folder']);
    await page.close();
  });
});

describe('menu ids', () => {
  let page;
  beforeEach(async () => {
    if (page) await page.close();
    page = await hostPage();
    // Every click, input and change that reaches the document, and the find event.
    await page.evaluate(() => {
      window.seen = [];
      for (const type of ['click', 'input', 'change']) {
        document.addEventListener(type, (e) => window.seen.push(`${type}:${e.target.id}`), true);
      }
      window.addEventListener('quorvel-find', (e) => window.seen.push(`find:${e.bubbles}:${e.cancelable}`));
    });
  });
  const menu = (id) => page.evaluate((item) => {
    window.seen.length = 0;
    window.__shellDouble.emit('quorvel-menu', item);
    return window.seen.slice();
  }, id);

  test('the adapter listens once for each host event', async () => {
    const counts = await page.evaluate(() => ['quorvel-close', 'quorvel-menu'].map((e) => window.__shellDouble.listening(e)));
    assert.deepEqual(counts, [1, 1]);
  });

  const clicks = [
    ['new', 'btnNew'], ['open', 'btnOpen'], ['save', 'saveWorkingCopy'], ['save-as', 'btnDownload'],
    ['view-write', 'viewWrite'], ['view-review', 'viewReview'], ['view-read', 'viewPreview'],
    ['view-desk', 'openEditorial'], ['view-articles', 'openArticles'],
  ];
  test('item ids click their page controls', async () => {
    for (const [item, control] of clicks) assert.deepEqual(await menu(item), [`click:${control}`], item);
  });

  test('a disabled control ignores the click; unknown ids and zoom ids do nothing', async () => {
    await page.evaluate(() => { document.getElementById('btnNew').disabled = true; });
    for (const item of ['new', 'zoom-in', 'zoom-reset', 'bogus', '']) assert.deepEqual(await menu(item), [], item);
  });

  test('font steps move the text size by one within its range and raise its input event', async () => {
    const cases = [['16', 'font-inc', '17'], ['24', 'font-inc', '24'], ['13', 'font-dec', '13'], ['20', 'font-dec', '19']];
    for (const [from, item, to] of cases) {
      await page.evaluate((v) => { document.getElementById('fontSize').value = v; }, from);
      assert.deepEqual(await menu(item), ['input:fontSize'], `${item} from ${from}`);
      assert.equal(await page.evaluate(() => document.getElementById('fontSize').value), to);
    }
  });

  test('theme ids set the theme select and raise its change event', async () => {
    for (const theme of ['dark', 'light', 'system']) {
      assert.deepEqual(await menu(`theme-${theme}`), ['change:themeSel']);
      assert.equal(await page.evaluate(() => document.getElementById('themeSel').value), theme);
    }
  });

  test('find raises a plain window event, then puts the caret into the find input', async () => {
    await page.evaluate(() => { document.getElementById('findBar').hidden = false; });
    assert.deepEqual(await menu('find'), ['find:false:false']);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'findInput');
  });
});

describe('close requests', () => {
  const cases = [
    ['without a workspace the window stays', null, []],
    ['a workspace that agrees closes the window', 'true', ['quorvel_close']],
    ['a workspace that refuses keeps it', 'false', []],
    ['a workspace that fails keeps it', 'throw', []],
  ];
  for (const [what, answer, expected] of cases) {
    test(what, async () => {
      const page = await hostPage();
      await page.evaluate((how) => {
        window.prepared = 0;
        if (how === null) {
          delete window.QuorvelWorkspace;
          return;
        }
        window.QuorvelWorkspace = {
          async prepareClose() {
            window.prepared += 1;
            if (how === 'throw') throw new Error('Save failed.');
            return how === 'true';
          },
        };
      }, answer);
      await page.evaluate(() => window.__shellDouble.emit('quorvel-close', null));
      await page.waitForFunction((n) => window.prepared === n, answer === null ? 0 : 1);
      // Let the handler's continuation run before reading the calls.
      await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
      assert.deepEqual(await invokedCommands(page), expected);
      await page.close();
    });
  }

  test('the host is told to close only after the writer has answered', async () => {
    const page = await hostPage();
    await page.evaluate(() => {
      window.QuorvelWorkspace = { prepareClose: () => new Promise((resolve) => { window.answerClose = resolve; }) };
      window.__shellDouble.emit('quorvel-close', null);
    });
    assert.deepEqual(await invokedCommands(page), []);
    await page.evaluate(() => window.answerClose(true));
    await page.waitForFunction(() => window.__shellDouble.calls.length === 1);
    assert.deepEqual(await invokedCommands(page), ['quorvel_close']);
    await page.close();
  });
});
