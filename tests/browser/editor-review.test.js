// The editor, the analysis scheduling and the review inspector in the real
// page: canonical bodies through native undo, paste, composition, the
// worker's fallbacks and the inspector's texts.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { LONG_LINE } from '../../frontend/src/app/backdrop/long-lines.js';
import { edValidateArticle } from '../../frontend/src/article/editorial.js';
import { reviewArticle } from './fixtures/review-article.js';
import { appHarnessServer } from './lib/app-harness.js';
import { useBrowser } from './lib/use-browser.js';

const env = useBrowser({ server: appHarnessServer });

// Analysis-worker stand-ins, put in place before the page's scripts run;
// the proofreader's worker (not a blob: address) is still the real one.
function silentWorker() {
  window.__posts = 0;
  const RealWorker = window.Worker;
  window.Worker = class {
    constructor(url) {
      if (!String(url).startsWith('blob:')) return new RealWorker(url);
    }
    addEventListener() {}
    postMessage() {
      window.__posts += 1;
    }
  };
}
function failingWorker() {
  window.__posts = 0;
  const RealWorker = window.Worker;
  window.Worker = class extends EventTarget {
    constructor(url) {
      super();
      if (!String(url).startsWith('blob:')) return new RealWorker(url);
    }
    postMessage() {
      window.__posts += 1;
      setTimeout(() => this.dispatchEvent(new Event('error')), 0);
    }
  };
}
// A proofreader that finds "teh" and answers at once.
function proofreaderDouble() {
  window.QuorvelProofreader = {
    check(request) {
      const from = request.text.indexOf('teh');
      return Promise.resolve(from === -1 ? [] : [{
        ruleId: 'linter:spell', category: 'spelling', from, to: from + 3, exactText: 'teh',
        explanation: 'Possible spelling mistake.', fix: { replacement: 'the', replacements: ['the'] },
      }]);
    },
    reset() {},
  };
}

// A worker that answers with the page's own engine, and a proofreader that
// never answers; main-thread passes are counted through the engine global.
function answeringWorkerAndHeldProofreader() {
  window.__mainPasses = 0;
  let engine;
  Object.defineProperty(window, 'QuorvelEngine', {
    configurable: true,
    get: () => engine,
    set(value) {
      const counted = (name) => (request) => { window.__mainPasses += 1; return value[name](request); };
      engine = { ...value, analyze: counted('analyze'), analyzeArticle: counted('analyzeArticle') };
      window.__plainAnalyze = value.analyzeArticle;
    },
  });
  window.Worker = class extends EventTarget {
    postMessage(request) {
      const result = window.__plainAnalyze(request);
      setTimeout(() => this.dispatchEvent(new MessageEvent('message', { data: { ok: true, rev: request.textRevision, result } })), 0);
    }
  };
  window.QuorvelProofreader = { check: () => new Promise(() => {}), reset() {} };
}

// Engine passes that throw: in the worker, which answers with the error, or
// on the page, where no worker can be made.
function workerWithFailingEngine() {
  const RealWorker = window.Worker;
  window.Worker = class extends EventTarget {
    constructor(url) {
      super();
      if (!String(url).startsWith('blob:')) return new RealWorker(url);
    }
    postMessage(request) {
      const data = { ok: false, rev: request.textRevision, error: 'Rule broke in the worker.', stack: 'brokenRule@engine.js:1:1' };
      setTimeout(() => this.dispatchEvent(new MessageEvent('message', { data })), 0);
    }
  };
}
function failingEngineWithoutWorker() {
  const RealWorker = window.Worker;
  window.Worker = function Worker(url) {
    if (String(url).startsWith('blob:')) throw new Error('No workers from blob: addresses.');
    return new RealWorker(url);
  };
  let engine;
  Object.defineProperty(window, 'QuorvelEngine', {
    configurable: true,
    get: () => engine,
    set(value) {
      engine = { ...value, analyzeArticle() { throw new Error('Rule broke on the page.'); } };
    },
  });
}

// consoleMessages, when given, collects { type, text } of every console
// message from the first script on.
async function open(init = [], consoleMessages = null) {
  const page = await env.context.newPage();
  if (consoleMessages) page.on('console', (message) => consoleMessages.push({ type: message.type(), text: message.text() }));
  for (const script of init) await page.addInitScript(script);
  await page.goto(env.server.url('/app.html'));
  await page.waitForFunction(() => window.__quorvel);
  return page;
}

const article = (body, id = 'article-test') => ({
  id, title: '', body, modeId: 'clear', createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-01-01T00:00:00.000Z',
  ruleOverrides: {}, ignoredRuleIds: [], ignoredTerms: [], personalWords: [],
});
const load = (page, record) => page.evaluate((r) => window.__quorvel.loadIntoEditor(r), record);
const body = (page) => page.evaluate(() => window.__quorvel.page.state.body);
const value = (page) => page.evaluate(() => document.getElementById('editor').value);
// The page's paste handler, with plain text on the clipboard.
const pastePlain = (page, text) => page.evaluate((t) => {
  const data = new DataTransfer();
  data.setData('text/plain', t);
  document.getElementById('editor').dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
}, text);
// Presses a key until the editor shows `target` (native undo may group keys).
async function pressUntil(page, key, target) {
  for (let i = 0; i < 10 && (await value(page)) !== target; i += 1) await page.keyboard.press(key);
  assert.equal(await value(page), target);
}
// Waits for a rendered result newer than the revision given, the checked
// one when proofreading runs (the engine's notes show first, under
// "Checking … offline…").
const rendered = (page, after = -1) => page.waitForFunction(
  (rev) => {
    const a = window.__quorvel.analysis.lastAnalysis;
    return a && a.textRevision > rev && !/^Checking .* offline…$/.test(document.getElementById('proofreadingStatus').textContent);
  },
  after,
);
const revision = (page) => page.evaluate(() => window.__quorvel.analysis.currentRev);

describe('editor input', () => {
  test('a CR LF body survives typing, native undo and redo byte for byte', async () => {
    const page = await open();
    const original = 'one\r\ntwo\r\nthree';
    await load(page, article(original));
    await page.focus('#editor');
    await page.evaluate(() => document.getElementById('editor').setSelectionRange(3, 3));
    await page.keyboard.type('!');
    await page.keyboard.press('Enter');
    await page.keyboard.type('x');
    const typed = 'one!\r\nx\r\ntwo\r\nthree';
    assert.equal(await body(page), typed);
    await pressUntil(page, 'Control+z', 'one\ntwo\nthree');
    assert.equal(await body(page), original);
    await pressUntil(page, 'Control+Shift+z', 'one!\nx\ntwo\nthree');
    assert.equal(await body(page), typed);
    await page.close();
  });

  test('a typed run is one undo step, and a paste is one of its own between two runs', async () => {
    const page = await open();
    await load(page, article('Start.\r\n'));
    await page.focus('#editor');
    await page.evaluate(() => document.getElementById('editor').setSelectionRange(6, 6));
    await page.keyboard.type(' Typed words.');
    await pastePlain(page, ' Pasted\nline.');
    await page.keyboard.type(' More.');
    const states = [
      ['Start. Typed words. Pasted\nline. More.\n', 'Start. Typed words. Pasted\r\nline. More.\r\n'],
      ['Start. Typed words. Pasted\nline.\n', 'Start. Typed words. Pasted\r\nline.\r\n'],
      ['Start. Typed words.\n', 'Start. Typed words.\r\n'],
      ['Start.\n', 'Start.\r\n'],
    ];
    const now = async () => [await value(page), await body(page)];
    assert.deepEqual(await now(), states[0]);
    for (const state of states.slice(1)) {
      await page.keyboard.press('Control+z');
      assert.deepEqual(await now(), state);
    }
    for (const state of states.slice(0, -1).reverse()) {
      await page.keyboard.press('Control+Shift+z');
      assert.deepEqual(await now(), state);
    }
    await page.close();
  });

  test('a paste at the end of a long article scrolls the editor to the caret', async () => {
    const page = await open();
    await load(page, article('A line of words that fills the editor.\n'.repeat(400)));
    await page.evaluate(() => {
      const editor = document.getElementById('editor');
      editor.focus();
      editor.setSelectionRange(editor.value.length, editor.value.length);
      editor.scrollTop = 0;
    });
    await pastePlain(page, 'Pasted at the end.');
    const shown = await page.evaluate(() => {
      const editor = document.getElementById('editor');
      return { end: editor.value.endsWith('Pasted at the end.'), caretInView: editor.scrollTop + editor.clientHeight >= editor.scrollHeight - 40 };
    });
    assert.deepEqual(shown, { end: true, caretInView: true });
    await page.close();
  });

  test('undo after loading another article leaves that article unchanged', async () => {
    const page = await open();
    await load(page, article('first\r\n', 'article-a'));
    await page.focus('#editor');
    await page.keyboard.type(' typed');
    await load(page, article('second\n', 'article-b'));
    await page.focus('#editor');
    await page.keyboard.press('Control+z');
    assert.equal(await value(page), 'second\n');
    assert.equal(await body(page), 'second\n');
    await page.close();
  });

  test('a rich paste inserts its plain text; a paste without text or into a read-only editor changes nothing', async () => {
    const page = await open();
    await load(page, article('alpha beta\r\ngamma'));
    const paste = (items, readOnly = false) => page.evaluate(([list, locked]) => {
      const editor = document.getElementById('editor');
      editor.readOnly = locked;
      editor.focus();
      editor.setSelectionRange(6, 10);
      const data = new DataTransfer();
      for (const [type, text] of list) {
        if (type === 'file') data.items.add(new File([text], 'picture.png', { type: 'image/png' }));
        else data.setData(type, text);
      }
      editor.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
      editor.readOnly = false;
      return { value: editor.value, selection: [editor.selectionStart, editor.selectionEnd] };
    }, [items, readOnly]);
    assert.deepEqual(await paste([['file', 'png']]), { value: 'alpha beta\ngamma', selection: [6, 10] });
    // While a workspace operation holds the editor read-only.
    assert.deepEqual(await paste([['text/plain', 'late']], true), { value: 'alpha beta\ngamma', selection: [6, 10] });
    assert.equal(await body(page), 'alpha beta\r\ngamma');
    const pasted = await paste([['text/html', '<b>Bold</b><img src="x">'], ['text/plain', 'Bold\nline']]);
    assert.equal(pasted.value, 'alpha Bold\nline\ngamma');
    assert.equal(await body(page), 'alpha Bold\r\nline\r\ngamma');
    assert.equal(await page.evaluate(() => document.querySelector('#editorWrap img, #editorWrap b')), null);
    // One native undo step takes the paste back, line endings included.
    await page.keyboard.press('Control+z');
    assert.deepEqual([await value(page), await body(page)], ['alpha beta\ngamma', 'alpha beta\r\ngamma']);
    await page.close();
  });

  test('a pasted lone surrogate arrives as U+FFFD, a pair as it is', async () => {
    const page = await open();
    await load(page, article('ab'));
    const pasted = await page.evaluate(() => {
      const editor = document.getElementById('editor');
      editor.focus();
      editor.setSelectionRange(1, 1);
      const data = new DataTransfer();
      data.setData('text/plain', 'x\ud83dy\ude00😀');
      editor.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
      return { value: editor.value, body: window.__quorvel.page.state.body };
    });
    assert.deepEqual(pasted, { value: 'ax\ufffdy\ufffd😀b', body: 'ax\ufffdy\ufffd😀b' });
    await page.close();
  });

  test('a paste of many lines is taken in once, and the undo list keeps what came before it', async () => {
    const page = await open();
    await load(page, article('start\r\n'));
    await page.focus('#editor');
    await page.evaluate(() => document.getElementById('editor').setSelectionRange(5, 5));
    await page.keyboard.type('!');
    // The browser's editing command splits a multi-line text into one step
    // per line, each with its own input event.
    const lines = Array.from({ length: 300 }, (_, i) => `line ${i}`).join('\n');
    const handled = await page.evaluate((text) => {
      const editor = document.getElementById('editor');
      const before = window.__quorvel.analysis.currentRev;
      const data = new DataTransfer();
      data.setData('text/plain', text);
      editor.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
      return window.__quorvel.analysis.currentRev - before;
    }, `\n${lines}`);
    assert.equal(handled, 1, 'the input handler runs once for the whole paste');
    assert.equal(await body(page), `start!\r\n${lines.replace(/\n/g, '\r\n')}\r\n`);
    assert.deepEqual(await page.evaluate(() => window.__quorvel.editorUndo.canonicalUndo), [
      'start\r\n', 'start!\r\n', `start!\r\n${lines.replace(/\n/g, '\r\n')}\r\n`,
    ]);
    await page.keyboard.press('Control+z');
    assert.equal(await body(page), 'start!\r\n');
    await page.close();
  });

  test('the editor and the backdrop have a tab size exactly while the text holds a tab', async () => {
    const page = await open();
    const sizes = () => page.evaluate(() => ['editor', 'backdrop'].map((id) => getComputedStyle(document.getElementById(id)).tabSize));
    const steps = [
      ['a loaded text without a tab', () => load(page, article('One line.\n\nTwo  spaces.')), '0'],
      ['a pasted tab', async () => {
        await page.focus('#editor');
        await pastePlain(page, '\tindented');
      }, '4'],
      // Taken back only at the next render: the key's own work stays small.
      ['the tab undone, after the next render', async () => {
        await page.keyboard.press('Control+z');
        assert.doesNotMatch(await value(page), /\t/);
        await page.waitForFunction(() => {
          const a = window.__quorvel.analysis.lastAnalysis;
          return a && a.textRevision === window.__quorvel.analysis.currentRev;
        });
      }, '0'],
      ['a typed tab', () => page.evaluate(() => document.execCommand('insertText', false, 'a\tb')), '4'],
      ['a loaded text with a tab', () => load(page, article('Plain.')).then(() => load(page, article('Col\tumn'))), '4'],
      ['another article without one', () => load(page, article('Plain again.')), '0'],
    ];
    for (const [what, act, size] of steps) {
      await act();
      assert.deepEqual(await sizes(), [size, size], what);
    }
    // The edits were saved as a draft, which the next page would open.
    await page.evaluate(() => localStorage.clear());
    await page.close();
  });

  test('the editor and the backdrop break at spaces only once the article held a very long line', async () => {
    const page = await open();
    const breaks = () => page.evaluate(() => ['editor', 'backdrop'].map((id) => getComputedStyle(document.getElementById(id)).wordBreak));
    const longLine = 'Lorem 😀 ipsum — 中 dolor. '.repeat(Math.ceil(LONG_LINE / 20));
    const steps = [
      ['a loaded text of short lines', () => load(page, article('One line.\n\nTwo 😀 lines.')), 'normal'],
      ['a paste that makes one line long', async () => {
        await page.focus('#editor');
        await page.evaluate(() => { const e = document.getElementById('editor'); e.setSelectionRange(4, 4); });
        await pastePlain(page, longLine);
      }, 'keep-all'],
      // Kept for the article: a redo would bring the line back.
      ['the paste undone, after the next render', async () => {
        await page.keyboard.press('Control+z');
        assert.equal(await value(page), 'One line.\n\nTwo 😀 lines.');
        await page.waitForFunction(() => {
          const a = window.__quorvel.analysis.lastAnalysis;
          return a && a.textRevision === window.__quorvel.analysis.currentRev;
        });
      }, 'keep-all'],
      ['another article of short lines', () => load(page, article('Plain.')), 'normal'],
      ['short typed keys', async () => {
        await page.focus('#editor');
        await page.keyboard.type('a 😀 b');
        assert.equal(await value(page), 'Plain.a 😀 b');
      }, 'normal'],
      ['keys that make a line long', async () => {
        await page.evaluate((t) => document.execCommand('insertText', false, t), longLine);
        assert.ok((await value(page)).endsWith(longLine));
      }, 'keep-all'],
      ['a loaded text with a long last line', () => load(page, article(`Short.\n\n${longLine}`)), 'keep-all'],
      ['another article of short lines', () => load(page, article('Plain again.')), 'normal'],
      ['many short lines as long as that together', () => load(page, article(longLine.split('. ').join('.\n'))), 'normal'],
    ];
    for (const [what, act, rule] of steps) {
      await act();
      assert.deepEqual(await breaks(), [rule, rule], what);
    }
    // The Read view, rendered when it opens, follows the text it shows.
    const reading = (text) => page.evaluate(async (t) => {
      window.__quorvel.loadIntoEditor({ ...window.__quorvel.page.state, body: t });
      document.getElementById('viewPreview').click();
      const rule = getComputedStyle(document.getElementById('readingPreview')).wordBreak;
      document.getElementById('viewWrite').click();
      return rule;
    }, text);
    assert.equal(await reading(`Short.\n\n${longLine}`), 'keep-all');
    assert.equal(await reading('Short.\n\nLines.'), 'normal');
    await page.evaluate(() => localStorage.clear());
    await page.close();
  });

  test('the backdrop wraps at the editor\'s content width, scrollbar or not', async () => {
    const page = await open();
    // A classic scrollbar that takes room, as on a desktop without overlay bars.
    await page.addStyleTag({ content: '#editor { scrollbar-gutter: stable; } #editor::-webkit-scrollbar { width: 14px; }' });
    await load(page, article('word '.repeat(4000)));
    // The backdrop is laid out, and so lined up, only in Review.
    await page.evaluate(() => window.__quorvel.setView('review'));
    await page.waitForFunction(() => {
      const editor = document.getElementById('editor');
      return document.getElementById('backdrop').getBoundingClientRect().width === editor.clientWidth;
    });
    const widths = await page.evaluate(() => {
      const editor = document.getElementById('editor');
      return [editor.clientWidth, document.getElementById('backdrop').getBoundingClientRect().width, editor.offsetWidth];
    });
    assert.equal(widths[1], widths[0]);
    assert.ok(widths[2] > widths[0], 'the editor shows a scrollbar');
    await page.close();
  });

  test('a composition holds the analysis back until it ends', async () => {
    const page = await open();
    await rendered(page);
    await page.focus('#editor');
    await page.evaluate(() => document.getElementById('editor').dispatchEvent(new CompositionEvent('compositionstart')));
    await page.keyboard.insertText('Kanji');
    const during = await page.evaluate(() => ({
      timer: window.__quorvel.analysis.debounceTimer,
      shown: window.__quorvel.analysis.lastAnalysis,
      body: window.__quorvel.page.state.body,
    }));
    assert.deepEqual(during, { timer: null, shown: null, body: 'Kanji' });
    const rev = await revision(page);
    await page.evaluate(() => document.getElementById('editor').dispatchEvent(new CompositionEvent('compositionend')));
    await rendered(page, rev);
    assert.equal(await page.evaluate(() => window.__quorvel.analysis.lastAnalysis.metrics.totalWords), 1);
    await page.close();
  });
});

describe('analysis scheduling', () => {
  test('a worker that stays silent gives the main thread result', async () => {
    const page = await open([silentWorker]);
    await load(page, article('A sentence was written by someone.'));
    const rev = await revision(page);
    await page.evaluate(() => window.__quorvel.runAnalysis());
    await rendered(page, rev);
    const state = await page.evaluate(() => ({
      workerOK: window.__quorvel.analysis.workerOK,
      posted: window.__posts > 0,
      rules: window.__quorvel.analysis.lastAnalysis.issues.map((n) => n.ruleId),
    }));
    assert.equal(state.workerOK, true);
    assert.equal(state.posted, true);
    assert.ok(state.rules.includes('passive'));
    await page.close();
  });

  test('the fallback does not run while proofreading of its revision is in flight', async () => {
    const page = await env.context.newPage();
    await page.clock.install();
    await page.addInitScript(answeringWorkerAndHeldProofreader);
    await page.goto(env.server.url('/app.html'));
    await page.waitForFunction(() => window.__quorvel);
    await page.evaluate(() => Object.assign(window.__quorvel.page.prefs, { spelling: true, grammar: true }));
    await load(page, article('This plain sentence was written by a careful writer.'));
    await page.evaluate(() => window.__quorvel.runAnalysis());
    const rev = await revision(page);
    await page.waitForFunction((r) => window.__quorvel.analysis.proofreadingRequestRev === r, rev);
    await page.clock.runFor(2500);
    assert.deepEqual(await page.evaluate(() => ({
      passes: window.__mainPasses,
      status: document.getElementById('proofreadingStatus').textContent,
    })), { passes: 0, status: 'Checking spelling and grammar offline…' });
    await page.close();
  });

  test('the worker\'s shortened replies make the same result as a fresh pass, edit after edit', async () => {
    const page = await open();
    await page.evaluate(() => {
      Object.assign(window.__quorvel.page.prefs, { spelling: false, grammar: false });
      window.__shortened = 0;
      window.__quorvel.analysis.worker.addEventListener('message', (event) => {
        if (event.data.ok && !Array.isArray(event.data.result.issues)) window.__shortened += 1;
      });
    });
    const paragraphs = Array.from({ length: 40 }, (_, i) => `Paragraph ${i} was written by the team. We really need it very soon.`);
    await load(page, article(paragraphs.join('\n\n')));
    await page.evaluate(() => window.__quorvel.runAnalysis());
    await rendered(page, await revision(page) - 1);
    // The rendered result without the inspector's own fields, and a fresh
    // pass over the editor's text, as JSON.
    const compare = () => page.evaluate(() => {
      const q = window.__quorvel;
      const plain = (value) => JSON.stringify(value, (key, v) => (key.startsWith('_') ? undefined : v));
      const shown = q.analysis.lastAnalysis;
      const fresh = window.QuorvelEngine.analyzeArticle({
        text: document.getElementById('editor').value, title: '', mode: 'clear', overrides: { readingWpm: q.page.prefs.wpm },
        ignoredTerms: [], personalWords: [], ignoredRuleIds: [], textRevision: shown.textRevision,
      });
      return [plain({ ...shown, config: null }), plain({ ...fresh, config: null })];
    });
    // [where the caret goes, what is typed]
    const edits = [[200, 'x'], [200, 'Backspace'], [0, 'Now. '], [null, ' The end was reached.'], [400, 'Enter']];
    for (const [at, keys] of edits) {
      await page.evaluate((offset) => {
        const editor = document.getElementById('editor');
        editor.focus();
        editor.setSelectionRange(offset ?? editor.value.length, offset ?? editor.value.length);
      }, at);
      const before = await revision(page);
      if (keys === 'Backspace' || keys === 'Enter') await page.keyboard.press(keys);
      else await page.keyboard.type(keys);
      await rendered(page, before);
      const [shown, fresh] = await compare();
      assert.equal(shown, fresh, `${keys} at ${at}`);
    }
    assert.ok(await page.evaluate(() => window.__shortened) >= edits.length, 'the replies were shortened');
    await page.close();
  });

  test('a failing worker moves this and every later pass to the main thread', async () => {
    const page = await open([failingWorker]);
    await rendered(page);
    assert.deepEqual(await page.evaluate(() => [window.__posts, window.__quorvel.analysis.workerOK]), [1, false]);
    // An earlier test's draft may have been stored meanwhile: start empty.
    await load(page, article(''));
    const rev = await revision(page);
    await page.focus('#editor');
    await page.keyboard.type('More words here.');
    await rendered(page, rev);
    assert.equal(await page.evaluate(() => window.__posts), 1);
    assert.equal(await page.evaluate(() => window.__quorvel.analysis.lastAnalysis.metrics.totalWords), 3);
    await page.close();
  });

  test('an engine pass that throws leaves the review unavailable and its error, with where, in the page\'s errors', async () => {
    const cases = [
      {
        init: workerWithFailingEngine,
        error: { where: 'review: analysis in the worker', message: 'Rule broke in the worker.', stack: 'brokenRule@engine.js:1:1' },
        warnings: [],
      },
      {
        init: failingEngineWithoutWorker,
        error: { where: 'review: analysis on the page', message: 'Rule broke on the page.' },
        warnings: ['quorvel: review: the analysis worker could not start; the page analyses instead: No workers from blob: addresses.'],
      },
    ];
    for (const { init, error, warnings } of cases) {
      const messages = [];
      const page = await open([init], messages);
      await page.waitForFunction(() => document.getElementById('issues').textContent.startsWith('Review is unavailable.'));
      const reported = (await page.evaluate(() => window.__quorvel.recentErrors())).filter((e) => e.level === 'error');
      assert.equal(reported.length, 1, error.where);
      assert.deepEqual({ where: reported[0].where, message: reported[0].message }, { where: error.where, message: error.message });
      if (error.stack) assert.equal(reported[0].stack, error.stack);
      const written = messages.filter((m) => m.type === 'error').map((m) => m.text);
      assert.equal(written.length, 1, written.join('\n'));
      assert.ok(written[0].startsWith(`quorvel: ${error.where}: ${error.message}`), written[0]);
      const warned = messages.filter((m) => m.type === 'warning').map((m) => m.text.split('\n')[0]);
      assert.deepEqual(warned, warnings);
      await page.close();
    }
  });
});

describe('review inspector', () => {
  const notes = (page) => page.evaluate(() => {
    const area = document.getElementById('issues');
    return {
      category: area.querySelector('.note-category')?.textContent,
      excerpt: area.querySelector('.note-excerpt')?.textContent,
      explanation: area.querySelector('.note-explanation')?.textContent,
      actions: [...area.querySelectorAll('.note-actions button')].map((b) => b.textContent),
      empty: area.querySelector('p.muted')?.textContent,
      pills: [...document.querySelectorAll('#reviewCategories button')].map((b) => b.textContent),
      coverage: document.getElementById('passCoverage').textContent,
      count: document.getElementById('issueCount').textContent,
      markup: area.querySelector('img, b') !== null,
    };
  });
  // The group select sits in the findings view, which opens elsewhere.
  const choose = (page, select, value) => page.evaluate(([id, v]) => {
    const el = document.querySelector(id);
    el.value = v;
    el.dispatchEvent(new Event('change'));
  }, [select, value]);

  test('shows the fixture article by reviewer, group and category with its texts', async () => {
    edValidateArticle(structuredClone(reviewArticle));
    const page = await open([proofreaderDouble]);
    await page.evaluate(() => Object.assign(window.__quorvel.page.prefs, { spelling: true, grammar: true }));
    await page.click('#viewReview');
    const rev = await revision(page);
    await load(page, reviewArticle);
    await page.evaluate(() => window.__quorvel.runAnalysis());
    await rendered(page, rev);

    const clarity = await notes(page);
    assert.equal(clarity.coverage, 'Checks enabled: wordiness, optional openings, word choice, adverbs, intensifiers, passive voice, hedges, sentence observations. Article exclusions apply.');
    assert.ok(clarity.pills[0].startsWith('All ('));
    assert.ok(clarity.pills.includes('Passive voice (1)'), clarity.pills.join());

    await page.click('#reviewCategories button[data-category="passive"]');
    const passive = await notes(page);
    assert.equal(passive.category, 'Passive voice');
    assert.equal(passive.excerpt, 'was written');
    assert.equal(passive.explanation, 'Possible passive voice. If the actor matters, name them.');
    assert.deepEqual(passive.actions, ['Show passage', 'Write an alternative', 'Keep this', 'Ignore rule in article']);
    assert.equal(passive.count, clarity.count);

    await choose(page, '#findingGroup', 'dismissed');
    const kept = await notes(page);
    assert.equal(kept.excerpt, 'was approved');
    assert.deepEqual(kept.actions, ['Show passage', 'Review again']);
    assert.equal(kept.count, clarity.count);

    await choose(page, '#reviewerSel', 'proofread');
    const proofread = await notes(page);
    assert.equal(proofread.coverage, 'Checks enabled: bundled spelling, bundled grammar, repeated words, placeholders. Spelling and grammar checked offline. Article exclusions apply.');
    assert.equal(proofread.category, 'Spelling');
    assert.equal(proofread.excerpt, 'teh');
    assert.ok(proofread.actions.includes('Allow word throughout article'));
    assert.equal(proofread.markup, false);
    const context = await page.evaluate(() => document.querySelector('#issues .note-context pre').textContent);
    assert.ok(context.includes('A <img src=x> tag and <b>teh</b> words'));

    await choose(page, '#reviewerSel', 'structure');
    const structure = await notes(page);
    assert.equal(structure.coverage, 'Checks enabled: heading hierarchy, paragraph observations, section lengths, document length observations, optional author questions (separate). Article exclusions apply.');

    await choose(page, '#reviewerSel', 'clarity');
    await page.click('#reviewCategories button[data-category="passive"]');
    await page.evaluate(() => window.__quorvel.page.state.ignoredRuleIds.push('passive'));
    await page.click('#viewReview');
    const filtered = await notes(page);
    assert.equal(filtered.empty, 'No notes in this category. Change the filter in Options.');
    assert.ok(filtered.pills.length > 1 && !filtered.pills.some((p) => p.startsWith('Passive voice')), filtered.pills.join());
    await page.close();
  });
});

describe('views', () => {
  test('the open More menu lies above the note card', async () => {
    const page = await open();
    // Wide enough for the card to be the side panel under the menu.
    await page.setViewportSize({ width: 1400, height: 800 });
    await page.click('#viewReview');
    await load(page, article('A sentence was written by someone. It was read by many.'));
    const rev = await revision(page);
    await page.evaluate(() => window.__quorvel.runAnalysis());
    await rendered(page, rev);
    await page.locator('#moreMenu > summary').click();
    const hits = await page.evaluate(() => ['openEditorial', 'btnCopy', 'openPreferences'].map((id) => {
      const item = document.getElementById(id);
      const box = item.getBoundingClientRect();
      const card = document.getElementById('reviewInspector').getBoundingClientRect();
      const overlaps = box.left < card.right && box.right > card.left && box.top < card.bottom && box.bottom > card.top;
      const hit = document.elementFromPoint(box.left + 6, box.top + box.height / 2);
      return { id, overlaps, onItem: hit === item || item.contains(hit) };
    }));
    assert.ok(hits.some((h) => h.overlaps), JSON.stringify(hits));
    assert.deepEqual(hits.filter((h) => !h.onItem), []);
    await page.close();
  });

  test('the backdrop takes every edit in place: before, inside, across and after the mark', async () => {
    // A silent worker: no render brings a mark back for 2 s after an edit.
    const page = await open([silentWorker]);
    await page.click('#viewReview');
    await load(page, article('A sentence was written by someone. More words follow here.'));
    const rev = await revision(page);
    await page.evaluate(() => window.__quorvel.runAnalysis());
    await rendered(page, rev);
    assert.equal(await page.evaluate(() => document.querySelector('#backdrop .active-mark')?.textContent), 'was written');
    await page.focus('#editor');
    const copy = () => page.evaluate(() => {
      const backdrop = document.getElementById('backdrop');
      // The copy may keep the zero-width space that ends a marked copy.
      const copied = backdrop.textContent.replace(/\u200b$/, '');
      return { same: copied === document.getElementById('editor').value, marked: backdrop.querySelector('.active-mark') !== null };
    });
    // [selection, keys]: cumulative edits, each checked against the editor.
    const edits = [
      [[2, 2], 'new '], // before the mark
      [[20, 20], 'X'], // inside it
      [[29, 29], 'Y'], // at its end
      [[8, 22], 'Backspace'], // across its start
      [[0, 0], 'Enter'], // a line break at the start
      [[null, null], ' End.'], // at the end of the text
    ];
    for (const [[from, to], keys] of edits) {
      await page.evaluate(([f, t]) => {
        const editor = document.getElementById('editor');
        editor.setSelectionRange(f ?? editor.value.length, t ?? editor.value.length);
      }, [from, to]);
      if (keys === 'Backspace' || keys === 'Enter') await page.keyboard.press(keys);
      else await page.keyboard.type(keys);
      assert.deepEqual(await copy(), { same: true, marked: false }, `${keys} at ${from}`);
    }
    await page.close();
  });

  test('the mark moves from note to note and after edits within the same text nodes, the copy equal to the editor', async () => {
    const page = await open();
    await page.evaluate(() => Object.assign(window.__quorvel.page.prefs, { spelling: false, grammar: false }));
    await page.click('#viewReview');
    await load(page, article('The cake was eaten. We really need this very soon.\n\nThe plan was approved by the board. It is really good.'));
    const rev = await revision(page);
    await page.evaluate(() => window.__quorvel.runAnalysis());
    await rendered(page, rev);
    await page.evaluate(() => { window.__nodes = [...document.getElementById('backdrop').childNodes]; });
    // What the backdrop shows and whether it still holds the same three nodes.
    const shown = () => page.evaluate(() => {
      const backdrop = document.getElementById('backdrop');
      const nodes = [...backdrop.childNodes];
      return {
        copy: backdrop.textContent === `${document.getElementById('editor').value}\u200b`,
        mark: backdrop.querySelector('.active-mark')?.textContent ?? null,
        note: window.__quorvel.inspector.activeNote?.exactText ?? null,
        same: nodes.length === 3 && nodes.every((n, i) => n === window.__nodes[i] || (i === 1 && n.firstChild === window.__nodes[1].firstChild)),
      };
    });
    // [what, action in the page]: steps forward and back, a wrap to the
    // first note, and edits before, inside and after the mark with a render.
    const steps = [
      ['the first render', () => {}],
      ['the next note', () => window.__quorvel.stepIssue(1)],
      ['two notes on', () => { window.__quorvel.stepIssue(1); window.__quorvel.stepIssue(1); }],
      ['back one', () => window.__quorvel.stepIssue(-1)],
      ['round to the first', () => { for (let i = 0; i < window.__quorvel.analysis.lastAnalysis._uiList.length; i += 1) window.__quorvel.stepIssue(1); }],
      ['to the last', () => window.__quorvel.stepIssue(-1)],
    ];
    for (const [what, action] of steps) {
      await page.evaluate(action);
      const now = await shown();
      assert.deepEqual(now, { copy: true, mark: now.note, note: now.note, same: true }, what);
      assert.notEqual(now.note, null, what);
    }
    for (const at of [0, 40, null]) {
      await page.evaluate((offset) => {
        const editor = document.getElementById('editor');
        editor.focus();
        const place = offset ?? editor.value.length;
        editor.setSelectionRange(place, place);
      }, at);
      await page.keyboard.type('Then ');
      const before = await revision(page);
      await page.evaluate(() => { clearTimeout(window.__quorvel.analysis.debounceTimer); window.__quorvel.runAnalysis(); });
      await rendered(page, before);
      const now = await shown();
      assert.deepEqual(now, { copy: true, mark: now.note, note: now.note, same: true }, `typed at ${at}`);
    }
    await page.close();
  });

  test('switching to Review after an edit, before the next analysis, marks nothing in the backdrop', async () => {
    const page = await open();
    await page.click('#viewReview');
    await load(page, article('A sentence was written by someone.'));
    const rev = await revision(page);
    await page.evaluate(() => window.__quorvel.runAnalysis());
    await rendered(page, rev);
    assert.equal(await page.evaluate(() => document.querySelector('#backdrop .active-mark')?.textContent), 'was written');
    // One task, so the analysis timer cannot fire in between.
    const after = await page.evaluate(() => {
      const editor = document.getElementById('editor');
      editor.value = `Now. ${editor.value}`;
      editor.dispatchEvent(new InputEvent('input', { inputType: 'insertText' }));
      document.getElementById('viewWrite').click();
      document.getElementById('viewReview').click();
      const backdrop = document.getElementById('backdrop');
      return { marked: backdrop.querySelector('.active-mark') !== null, plain: backdrop.textContent === editor.value };
    });
    assert.deepEqual(after, { marked: false, plain: true });
    await page.close();
  });
});

describe('Read view', () => {
  test('opening it with the caret at the start leaves the page where it was', async () => {
    const page = await open();
    await load(page, article(Array.from({ length: 60 }, (_, i) => `Paragraph ${i} has a few words in it.`).join('\n\n')));
    for (const top of [0, 300]) {
      const scrolled = await page.evaluate((y) => {
        document.getElementById('viewWrite').click();
        const editor = document.getElementById('editor');
        editor.style.height = '3000px'; // a writer may drag the editor taller
        editor.focus();
        editor.setSelectionRange(0, 0);
        window.scrollTo(0, y);
        return window.scrollY;
      }, top);
      assert.equal(scrolled, top);
      // Clicked as a writer does: Playwright's own click would first scroll
      // the page to bring the masthead's button "into view".
      await page.evaluate(() => document.getElementById('viewPreview').click());
      assert.equal(await page.evaluate(() => window.scrollY), top);
    }
    await page.close();
  });

  test('renders blocks once, lists as typed, links as inert disclosures', async () => {
    const page = await open();
    const text = '# Plan\n\n3. three\n4. four\n7. seven\n\n- dot\n1. one\n\nSee [docs](https://x.test/) and ![chart](c.png).\n\n```\n<b>raw</b>\n```\n';
    await load(page, { ...article(text.replace(/\n/g, '\r\n')), title: 'Plan' });
    await page.click('#viewPreview');
    await page.evaluate(() => { window.__firstRender = document.querySelector('#readingPreview > *'); });
    await page.click('#viewPreview');
    const shown = await page.evaluate(() => {
      const view = document.getElementById('readingPreview');
      return {
        same: view.firstElementChild === window.__firstRender,
        tags: [...view.children].map((n) => n.tagName.toLowerCase()),
        h1: view.querySelectorAll('h1').length,
        ol: [...view.querySelector('ol').children].map((li) => li.getAttribute('value')),
        start: view.querySelector('ol').getAttribute('start'),
        link: view.querySelector('details.source-link summary').getAttribute('aria-label'),
        target: view.querySelector('details.source-link .link-target').textContent,
        image: view.querySelector('.image-placeholder').textContent,
        code: view.querySelector('pre').textContent,
        markup: view.querySelector('pre b, img, a') !== null,
        preview: document.body.dataset.preview,
        inspectorHidden: document.getElementById('reviewInspector').hidden,
      };
    });
    assert.deepEqual(shown, {
      same: true,
      tags: ['h1', 'ol', 'ul', 'ol', 'p', 'pre'],
      h1: 1,
      ol: [null, null, '7'],
      start: '3',
      link: 'docs — inspect link destination',
      target: 'https://x.test/',
      image: 'Image omitted: chart (c.png)',
      code: '<b>raw</b>\n',
      markup: false,
      preview: 'true',
      inspectorHidden: true,
    });
    await page.click('#viewWrite');
    assert.deepEqual(await page.evaluate(() => [document.body.dataset.preview, document.getElementById('editorWrap').hidden]), ['false', false]);
    await page.close();
  });
});
