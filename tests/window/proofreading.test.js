// Offline proofreading in the real window: the embedded worker runs the
// checker's WebAssembly in WebKitGTK, a typed misspelling becomes a spelling
// note, the English variety and a personal word change the notes (and reach
// the article file), the checker's module is served as WebAssembly of its
// own, the worker refuses every outside address, and a 200,000-word article
// is proofread and checked again after typing; an idle checker's worker is
// ended and typing brings a new one that takes over what it remembered.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { statSync } from 'node:fs';
import { CHECKER_MODULE_FILE } from '../../frontend/src/proofreader/checker-module.js';
import { IDLE_END_MS } from '../../frontend/src/proofreader-client/proofreader-client.js';
import { CHECKER_NOTICE, CHECKER_SENTENCE } from '../../frontend/src/proofreader/checker-notice.js';
import { PLACE_TEXT, answerCheck, heldChecker, twoSentenceSplits } from '../lib/review-stand-ins.js';
import { onlyArticle } from './lib/stored-articles.js';
import { pageActions } from './lib/page-actions.js';
import { libraryHome, pollUntil, startReady } from './lib/window-host.js';
import { longArticle } from '../lib/text-fixtures.js';

const CHECKED = 'Spelling and grammar checked offline.';
const PACKAGE_MODULE = new URL('../../node_modules/harper.js/dist/harper_wasm_bg.wasm', import.meta.url);

// The host keeps its own temporary home; the scripted folder dialog of the
// first start answers this library.
const { library, stopAndRemove } = libraryHome('proofread');
let host = null;

before(async () => {
  host = await startReady({ args: ['--folder', library] });
});

after(() => stopAndRemove(host));

const page = pageActions(() => host);
const { pageHas, editorShows, fillEditor, focusWindow } = page;
// Each key goes to the window focused just before it.
const xdotool = async (...args) => {
  await focusWindow();
  return page.xdotool(...args);
};

const status = () => host.evaluate("return document.getElementById('proofreadingStatus').textContent;");

// The web view takes keys in after xdotool is done: the status line still
// shows the pass of the text before them until they are all in.
const typed = (text) => editorShows(text, `${JSON.stringify(text)} in the editor`);

// Waits for the proofreading of the edit just made, then reads the
// Proofread reviewer: how many notes and the current one.
async function proofreadNotes() {
  await pageHas(`document.getElementById('proofreadingStatus').textContent === ${JSON.stringify(CHECKED)}`, 'proofreading');
  return host.evaluate(`
    document.getElementById('viewReview').click();
    const reviewer = document.getElementById('reviewerSel');
    reviewer.value = 'proofread';
    reviewer.dispatchEvent(new Event('change', { bubbles: true }));
    const area = document.getElementById('issues');
    const choice = document.getElementById('correctionChoice');
    return {
      count: document.getElementById('issueCount').textContent,
      category: area.querySelector('.note-category')?.textContent ?? null,
      excerpt: area.querySelector('.note-excerpt')?.textContent ?? null,
      suggestions: choice ? [...choice.options].map((o) => o.value) : [],
    };`);
}

test('typing "The wrod is here." shows one spelling note proposing "word"', async () => {
  await host.evaluate("const e = document.querySelector('#editor'); e.focus(); return true;");
  const typedAt = Date.now();
  await xdotool('type', '--delay', '5', 'The wrod is here.');
  await typed('The wrod is here.');
  const notes = await proofreadNotes();
  // The cold worker's first answer, for the record (the benchmark measures it).
  console.log(`first proofreading answer ${Date.now() - typedAt} ms after the first key`);
  assert.equal(notes.count, '(1)');
  assert.equal(notes.category, 'Spelling');
  assert.equal(notes.excerpt, 'wrod');
  assert.ok(notes.suggestions.includes('word'), JSON.stringify(notes.suggestions));
});

test('the English variety and a personal word change the notes, and both are stored with the article', async () => {
  await host.evaluate("document.getElementById('viewWrite').click(); const e = document.querySelector('#editor'); e.focus(); e.select(); return true;");
  await xdotool('type', '--delay', '5', 'The colour of the zorbix is bright.');
  await typed('The colour of the zorbix is bright.');
  const american = await proofreadNotes();
  assert.deepEqual([american.count, american.excerpt], ['(2)', 'colour']);

  // A setting starts a pass without an edit: clear the line so the wait
  // below sees this pass's answer, not the last one.
  await host.evaluate(`
    document.getElementById('proofreadingStatus').textContent = '';
    const variety = document.getElementById('proofreadingDialect');
    variety.value = 'british';
    variety.dispatchEvent(new Event('change', { bubbles: true }));
    return true;`);
  const british = await proofreadNotes();
  assert.deepEqual([british.count, british.excerpt], ['(1)', 'zorbix']);

  // The personal word typed into its field in Settings, then Tab.
  await host.evaluate(`
    document.getElementById('openPreferences').click();
    document.getElementById('settingsReview').click();
    const field = document.getElementById('personalWords');
    field.closest('details').open = true;
    field.focus();
    return document.activeElement === field;`);
  await xdotool('type', '--delay', '5', 'Zorbix');
  await pageHas("document.getElementById('personalWords').value === 'Zorbix'", 'the typed word');
  await host.evaluate("document.getElementById('proofreadingStatus').textContent = ''; return true;");
  await xdotool('key', 'Tab');
  const own = await proofreadNotes();
  assert.equal(own.count, '(0)');

  const stored = await pollUntil(() => onlyArticle(library), 'article file with the word and the variety', {
    done: (doc) => doc && doc.personalWords.includes('Zorbix') && doc.reviewSettings.proofreadingDialect === 'british',
    last: (doc) => `: ${JSON.stringify(doc && { words: doc.personalWords, settings: doc.reviewSettings })}`,
  });
  assert.equal(stored.body, 'The colour of the zorbix is bright.');
});

test('the checker module is its own WebAssembly answer, byte for byte the package file', async () => {
  const answer = await host.evaluate(`
    const response = await fetch('./${CHECKER_MODULE_FILE}');
    const bytes = new Uint8Array(await response.arrayBuffer());
    return {
      status: response.status,
      type: response.headers.get('content-type'),
      policy: response.headers.get('content-security-policy'),
      size: bytes.length,
      head: [...bytes.subarray(0, 8)],
    };`);
  assert.deepEqual(answer, {
    status: 200,
    type: 'application/wasm',
    policy: null,
    size: statSync(PACKAGE_MODULE).size,
    head: [0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00],
  });
});

test('the worker script has no policy of its own and refuses every outside address', async () => {
  const answer = await host.evaluate(`
    const response = await fetch('./proofreader-worker.js');
    const policy = response.headers.get('content-security-policy');
    const type = response.headers.get('content-type');
    await response.arrayBuffer();
    // The real worker script, loaded into a worker of the test's own.
    const script = new URL('./proofreader-worker.js', location.href).href;
    const probe = \`
      importScripts(\${JSON.stringify(script)});
      const tries = ['https://example.com/', 'http://127.0.0.1:9/', new Request('https://example.com/x'), new URL('quorvel://app/index.html')];
      Promise.all(tries.map((t) => fetch(t).then(() => 'fetched', (e) => e.message))).then((m) => postMessage(m));\`;
    const worker = new Worker(URL.createObjectURL(new Blob([probe], { type: 'text/javascript' })));
    const messages = await new Promise((resolve) => {
      worker.onmessage = (e) => resolve(e.data);
      worker.onerror = (e) => resolve('error ' + e.message);
    });
    worker.terminate();
    return { policy, type, messages };`);
  assert.deepEqual(answer, {
    policy: null,
    type: 'text/javascript; charset=utf-8',
    messages: Array(4).fill('Proofreading is offline: external requests are disabled.'),
  });
  assert.equal(await status(), CHECKED);
});

test('Settings → About names the checker and its version and holds its notice', async () => {
  const about = await host.evaluate(`
    document.getElementById('openPreferences').click();
    document.getElementById('settingsLibrary').click();
    const notice = document.getElementById('checkerNotice');
    for (let d = notice.closest('details'); d; d = d.parentElement.closest('details')) d.open = true;
    return { line: document.getElementById('checkerLine').textContent, notice: notice.textContent, shown: notice.getClientRects().length > 0 };`);
  assert.deepEqual(about, { line: CHECKER_SENTENCE, notice: CHECKER_NOTICE, shown: true });
});

test('a checker that fails or never answers leaves the engine’s notes, grade and outline on screen', async () => {
  const FAILED = 'Offline spelling and grammar could not run. Edit the article to retry, or turn these checks off in Settings.';
  // [what, the checker worker's stand-in script, the text typed]
  const cases = [
    ['a failing checker', "self.onmessage = () => { throw new Error('stand-in checker'); };", '# Plan\nThe report was written by the team.'],
    ['a checker that never answers', 'self.onmessage = () => {};', '# Aims\nThe plan was approved by the board.'],
  ];
  const shown = () => host.evaluate(`
    const area = document.getElementById('issues');
    return {
      excerpt: area.querySelector('.note-excerpt')?.textContent ?? area.textContent,
      busy: area.getAttribute('aria-busy'),
      allNotes: document.getElementById('allNotes').disabled,
      grade: document.getElementById('gradeMain').textContent,
      outline: document.getElementById('articleOutline').textContent,
    };`);
  // Settings is still open from the test before.
  await host.evaluate("document.querySelector('[data-close=preferencesDialog]').click(); return true;");
  for (const [what, source, text] of cases) {
    // The client makes its next worker from this address after the reset.
    await host.evaluate(`
      window.QuorvelProofreaderUrl = URL.createObjectURL(new Blob([${JSON.stringify(source)}], { type: 'text/javascript' }));
      window.QuorvelProofreader.reset();
      document.getElementById('viewReview').click();
      const reviewer = document.getElementById('reviewerSel');
      reviewer.value = 'clarity';
      reviewer.dispatchEvent(new Event('change', { bubbles: true }));
      const e = document.querySelector('#editor');
      e.focus();
      e.select();
      return true;`);
    const [heading, sentence] = text.split('\n');
    await xdotool('type', '--delay', '5', heading);
    await xdotool('key', 'Return');
    await xdotool('type', '--delay', '5', sentence);
    await typed(text);
    await pageHas(`document.getElementById('proofreadingStatus').textContent === 'Checking spelling and grammar offline…'
      && document.querySelector('#issues .note-excerpt') !== null`, `${what}: the engine's notes while the check runs`);
    const engine = await shown();
    assert.equal(engine.busy, 'false', what);
    assert.equal(engine.allNotes, false, what);
    assert.equal(engine.outline, text.slice(2, 6), what);
    assert.notEqual(engine.grade, '', what);
    await pageHas(`document.getElementById('proofreadingStatus').textContent === ${JSON.stringify(FAILED)}`, `${what}: the failure`);
    assert.deepEqual(await shown(), engine, what);
  }
  await host.evaluate("window.QuorvelProofreaderUrl = './proofreader-worker.js'; window.QuorvelProofreader.reset(); return true;");
});

test('a 200,000-word article gets its notes, and words typed at its end are checked again', async () => {
  // Settings, left open by the test before, would take the keys.
  await host.evaluate(`if (!document.getElementById('preferencesDialog').hidden) document.querySelector('[data-close="preferencesDialog"]').click();
    document.getElementById('viewWrite').click();
    return true;`);
  const text = `${longArticle(200000)}\n\nThe end.`;
  await page.fillEditor(text);
  const filledAt = Date.now();
  // A safety bound only: the first check of so long a text takes a while.
  await pollUntil(status, 'the long article proofread', { done: (s) => s === CHECKED, last: (s) => `: ${s}`, limitMs: 240000 });
  console.log(`first check of the 200,000-word article answered ${Date.now() - filledAt} ms after the text went in`);
  const first = await proofreadNotes();
  const count = (notes) => Number(/\d+/.exec(notes.count)[0]);
  assert.ok(count(first) > 1000, first.count);

  await host.evaluate(`document.getElementById('viewWrite').click();
    const proofreader = window.QuorvelProofreader;
    const check = proofreader.check;
    window.checkTimes = [];
    proofreader.check = (request) => {
      const started = performance.now();
      return check(request).then((notes) => { window.checkTimes.push(Math.round(performance.now() - started)); return notes; });
    };
    return true;`);
  await page.focusAtEnd();
  await xdotool('type', '--delay', '5', ' Teh wrod');
  await pollUntil(() => host.evaluate("return document.querySelector('#editor').value.slice(-30);"), 'the typed words', {
    done: (tail) => tail.endsWith('The end. Teh wrod'), last: (tail) => `: ${JSON.stringify(tail)}`,
  });
  // The status still says "checked" from before until the typed words' own
  // check has answered, so wait for their notes to come in.
  const again = await pollUntil(proofreadNotes, 'notes of the typed words', {
    done: (notes) => count(notes) > count(first), last: (notes) => `: ${first.count} then ${notes.count}`,
  });
  assert.ok(count(again) > count(first), `${first.count} then ${again.count}`);
  console.log(`checks after typing at 200,000 words: ${await host.evaluate('return window.checkTimes.join(", ");')} ms`);
});

test('focus on the note’s suggestion or break choice stays there when the checked notes come in', async () => {
  // [what, reviewer, the focused choice, what the Tab key reaches after it]
  const cases = [
    ['the suggestion select', 'clarity', 'correctionChoice', "document.activeElement.id === 'applyNote'"],
    ['the break select', 'structure', 'paragraphBreakChoice', "document.activeElement.tagName === 'SUMMARY'"],
  ];
  await host.evaluate(`window.__realChecker = window.QuorvelProofreader;
    (${twoSentenceSplits})();
    (${heldChecker})();
    document.getElementById('viewReview').click();
    return true;`);
  for (const [what, reviewer, id, afterTab] of cases) {
    await host.evaluate(`const reviewer = document.getElementById('reviewerSel');
      reviewer.value = ${JSON.stringify(reviewer)};
      reviewer.dispatchEvent(new Event('change', { bubbles: true }));
      return true;`);
    // A new revision each time, the text put in as one input.
    await fillEditor(`${PLACE_TEXT}${what}`);
    await pageHas(`document.getElementById('proofreadingStatus').textContent === 'Checking spelling and grammar offline…'
      && document.getElementById(${JSON.stringify(id)}) !== null`, `${what}: the engine's notes while the check runs`);
    await focusWindow();
    assert.equal(await host.evaluate(`window.__choice = document.getElementById(${JSON.stringify(id)});
      window.__choice.focus();
      return document.activeElement === window.__choice;`), true, what);
    await host.evaluate(`(${answerCheck})(false); return true;`);
    await pageHas(`document.getElementById('proofreadingStatus').textContent === ${JSON.stringify(CHECKED)}`, `${what}: the checked render`);
    assert.deepEqual(await host.evaluate(`return [!window.__choice.isConnected, document.activeElement.id];`), [true, id], what);
    // The real keyboard goes on from there.
    await xdotool('key', 'Tab');
    await pageHas(afterTab, `${what}: Tab from the choice`);
  }
  await host.evaluate('window.QuorvelProofreader = window.__realChecker; return true;');
});

test('an idle checker’s worker is ended, and typing starts a new one that takes over what it remembered', async () => {
  // Every worker made from here on, what it is sent and whether it ended.
  await host.evaluate(`const Plain = window.Worker;
    window.madeWorkers = [];
    window.Worker = class extends Plain {
      constructor(...args) {
        super(...args);
        this.sent = [];
        this.ended = false;
        window.madeWorkers.push(this);
      }
      postMessage(message, ...rest) {
        this.sent.push(message.takeOver ? 'takeOver:' + message.takeOver.pieces.length : Object.keys(message).join());
        return super.postMessage(message, ...rest);
      }
      terminate() {
        this.ended = true;
        return super.terminate();
      }
    };
    window.QuorvelProofreader.reset();
    document.getElementById('viewWrite').click();
    return true;`);
  await fillEditor('A first paragraph with a wrod.\n\nA second one that is fine.\n\nThe third ends here.');
  assert.equal((await proofreadNotes()).count, '(1)');
  const workers = () => host.evaluate('return window.madeWorkers.map((w) => ({ sent: w.sent, ended: w.ended }));');
  const ended = await pollUntil(workers, 'the idle worker ended', {
    done: (list) => list.length === 1 && list[0].ended, last: (list) => `: ${JSON.stringify(list)}`, limitMs: IDLE_END_MS + 15000,
  });
  assert.equal(ended[0].sent.at(-1), 'handOver', JSON.stringify(ended));

  await host.evaluate("document.getElementById('viewWrite').click(); return true;");
  await page.focusAtEnd();
  await xdotool('type', '--delay', '5', ' Teh end.');
  await typed('A first paragraph with a wrod.\n\nA second one that is fine.\n\nThe third ends here. Teh end.');
  const notes = await pollUntil(proofreadNotes, 'notes of the typed words', { done: (n) => n.count === '(2)', last: (n) => `: ${n.count}` });
  assert.equal(notes.count, '(2)');
  const now = await workers();
  assert.equal(now.length, 2, JSON.stringify(now));
  // What the last one remembered comes first, then the warm-up of the first keystroke, before any check.
  assert.deepEqual(now[1].sent.slice(0, 2), ['takeOver:3', 'warmUp'], JSON.stringify(now));
  await pollUntil(() => onlyArticle(library), 'the typed words in the article file', {
    done: (doc) => doc && doc.body.endsWith('Teh end.'), last: (doc) => `: ${JSON.stringify(doc && doc.body.slice(-40))}`,
  });
});
