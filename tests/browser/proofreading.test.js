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
import { PLACE_TEXT, answerCheck, heldChecker, twoSentenceSplits } from '../lib/review-stand-ins.js';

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

test('the checker’s worker starts with the page, before any check is asked', async () => {
  const page = await env.context.newPage();
  await page.addInitScript(() => {
    // Counts the checks the page asks of its proofreader client, and notes
    // how many had been asked when the checker's worker was made.
    let client;
    window.checksAsked = 0;
    window.checksBeforeWorker = null;
    Object.defineProperty(window, 'QuorvelProofreader', {
      configurable: true,
      get: () => client,
      set: (value) => {
        client = value;
        const { check } = value;
        value.check = (request) => { window.checksAsked += 1; return check(request); };
      },
    });
    const PageWorker = window.Worker;
    window.Worker = class extends PageWorker {
      constructor(url, options) {
        super(url, options);
        if (String(url).includes('proofreader-worker.js') && window.checksBeforeWorker === null) window.checksBeforeWorker = window.checksAsked;
      }
    };
  });
  const before = env.server.served.length;
  await page.goto(env.server.url('/app.html'));
  await page.waitForFunction(() => window.__quorvel);
  await page.waitForFunction(() => window.checksBeforeWorker !== null);
  assert.equal(await page.evaluate(() => window.checksBeforeWorker), 0);
  // The first check then goes to that worker.
  await page.focus('#editor');
  await page.keyboard.type('The wrod is here.');
  await page.waitForFunction(() => document.getElementById('proofreadingStatus').textContent === 'Spelling and grammar checked offline.', null, { timeout: 30000 });
  assert.equal(env.server.served.slice(before).filter((path) => path === '/proofreader-worker.js').length, 1);
  await page.close();
});

test('a page opened from a file shows the engine’s notes and says spelling and grammar are unavailable', async () => {
  const page = await env.context.newPage();
  const reported = [];
  page.on('console', (message) => { if (message.type() === 'error') reported.push(message.text()); });
  await page.goto(pathToFileURL(join(builtFrontend, 'web', 'index.html')).href);
  await page.focus('#editor');
  await page.keyboard.type('The report was written by the team. The wrod is here.');
  await page.waitForFunction(() => document.getElementById('proofreadingStatus').textContent === 'Spelling and grammar are unavailable in this build.', null, { timeout: 30000 });
  await page.click('#viewReview');
  await page.waitForFunction(() => document.querySelectorAll('#issues .note-excerpt').length > 0 || document.querySelector('#issues .note-category'));
  assert.notEqual(await page.evaluate(() => document.getElementById('issues').textContent), 'Review is unavailable. Your writing is unchanged. Editing again will retry.');
  assert.equal(await status(page), 'Spelling and grammar are unavailable in this build.');
  // The warm-up met the refusal: the page's error reporter has it with why.
  const refusal = 'quorvel: review: spelling and grammar: Spelling and grammar are unavailable in this build. (cause: ';
  assert.equal(reported.filter((line) => line.startsWith(refusal)).length, 1, reported.join('\n'));
  await page.close();
});

// The checker's worker replaced before the page's scripts run (the analysis
// worker, from a blob: address, stays the real one): `mode` "error" raises
// the worker's error event on every job, "silent" never answers.
function checkerWorker(mode) {
  const RealWorker = window.Worker;
  window.Worker = class extends EventTarget {
    constructor(url) {
      super();
      if (String(url).startsWith('blob:')) return new RealWorker(url);
    }
    postMessage() {
      if (mode === 'error') Promise.resolve().then(() => this.dispatchEvent(new Event('error')));
    }
    terminate() {}
  };
}


const FAILED = 'Offline spelling and grammar could not run. Edit the article to retry, or turn these checks off in Settings.';
const ENGINE_ARTICLE = {
  id: 'article-engine', title: 'Plan', modeId: 'clear', createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-01-01T00:00:00.000Z',
  ruleOverrides: {}, ignoredRuleIds: [], ignoredTerms: [], personalWords: [],
  body: '# Plan\n\nThe report was written by the team. Teh plan is short.\n',
};

// What the review shows: the note, the grade, the outline and whether the
// inspector is busy or its controls disabled.
const reviewShown = (page) => page.evaluate(() => ({
  excerpt: document.querySelector('#issues .note-excerpt')?.textContent ?? document.getElementById('issues').textContent,
  busy: document.getElementById('issues').getAttribute('aria-busy'),
  allNotes: document.getElementById('allNotes').disabled,
  next: document.getElementById('nextIssue').disabled,
  grade: document.getElementById('gradeMain').textContent,
  words: document.getElementById('statusWords').textContent,
  outline: document.getElementById('articleOutline').textContent,
}));

// Loads the article into a page in the Review view with both checks on and
// starts its pass; answers once the engine's result is on screen.
// `checker`: put in place of the page's proofreader client first.
async function engineShown(page, checker, record = ENGINE_ARTICLE, standIns = []) {
  await page.goto(env.server.url('/app.html'));
  await page.waitForFunction(() => window.__quorvel);
  if (checker) await page.evaluate(checker);
  for (const standIn of standIns) await page.evaluate(standIn);
  const rev = await page.evaluate((record) => {
    const q = window.__quorvel;
    Object.assign(q.page.prefs, { spelling: true, grammar: true });
    q.setView('review');
    q.loadIntoEditor(record);
    q.runAnalysis();
    return q.analysis.currentRev;
  }, record);
  await page.waitForFunction((r) => window.__quorvel.analysis.lastAnalysis?.textRevision === r, rev);
  return rev;
}

test('the engine’s notes show while the check runs, and stay when it fails or times out', async () => {
  const cases = [
    ['a failing checker worker', 'error', async () => {}],
    ['a checker worker that never answers', 'silent', (page) => page.clock.runFor(21000)],
  ];
  for (const [what, mode, wait] of cases) {
    const page = await env.context.newPage();
    if (mode === 'silent') await page.clock.install();
    await page.addInitScript(checkerWorker, mode);
    const rev = await engineShown(page);
    const engine = await reviewShown(page);
    assert.deepEqual(engine, {
      excerpt: 'was written', busy: 'false', allNotes: false, next: false,
      grade: engine.grade, words: '12 words', outline: 'Plan',
    }, what);
    assert.notEqual(engine.grade, '', what);
    if (mode === 'silent') assert.equal(await status(page), 'Checking spelling and grammar offline…', what);
    await wait(page);
    await page.waitForFunction((text) => document.getElementById('proofreadingStatus').textContent === text, FAILED);
    assert.deepEqual(await reviewShown(page), engine, what);
    assert.equal(await page.evaluate(() => window.__quorvel.analysis.analysisFailureRev), -1, what);
    // The Proofread reviewer's coverage line repeats the failure.
    const coverage = await page.evaluate(() => {
      const select = document.getElementById('reviewerSel');
      select.value = 'proofread';
      select.dispatchEvent(new Event('change'));
      return document.getElementById('passCoverage').textContent;
    });
    assert.ok(coverage.includes(FAILED), `${what}: ${coverage}`);
    assert.equal(await page.evaluate(() => window.__quorvel.analysis.currentRev), rev, what);
    await page.close();
  }
});

test('the checked notes join in a second render; a button of the first acts no more', async () => {
  const page = await env.context.newPage();
  await engineShown(page, heldChecker);
  assert.equal(await status(page), 'Checking spelling and grammar offline…');
  const first = await page.evaluate(() => {
    const q = window.__quorvel;
    window.__firstKeep = document.getElementById('dismissNote');
    window.__firstResult = q.analysis.lastAnalysis;
    return q.analysis.lastAnalysis.issues.map((n) => n.ruleId);
  });
  assert.ok(first.includes('passive') && !first.some((id) => id.startsWith('linter:')), first.join());
  await page.evaluate(() => {
    const text = document.getElementById('editor').value;
    const from = text.indexOf('Teh');
    window.__answer([{
      ruleId: 'linter:SpellCheck', category: 'spelling', severity: 'review', from, to: from + 3, exactText: 'Teh',
      explanation: 'Possible spelling mistake.', fix: { replacement: 'The', replacements: ['The'] },
    }]);
  });
  await page.waitForFunction(() => document.getElementById('proofreadingStatus').textContent === 'Spelling and grammar checked offline.');
  const merged = await page.evaluate(() => {
    const q = window.__quorvel;
    const shown = q.analysis.lastAnalysis;
    // The first render's Keep this, clicked after the second replaced it.
    window.__firstKeep.click();
    return {
      newResult: shown !== window.__firstResult,
      linter: shown.issues.filter((n) => n.ruleId.startsWith('linter:')).map((n) => n.exactText),
      active: q.inspector.activeNote.exactText,
      keeps: (q.page.state.editorial?.keeps || []).length,
      excerpt: document.querySelector('#issues .note-excerpt').textContent,
    };
  });
  assert.deepEqual(merged, { newResult: true, linter: ['Teh'], active: 'was written', keeps: 0, excerpt: 'was written' });
  // The second render's own button keeps the note.
  await page.click('#dismissNote');
  assert.equal(await page.evaluate(() => window.__quorvel.page.state.editorial.keeps.length), 1);
  await page.close();
});

const PLACE_ARTICLE = { ...ENGINE_ARTICLE, id: 'article-place', body: PLACE_TEXT };

test('the checked render keeps the writer’s place in the note: focus, open context, the same note', async () => {
  // [what, reviewer, the element the writer is on, the context opened first,
  //  the checked answer replaces the note]
  const cases = [
    ['the suggestion select', 'clarity', '#correctionChoice', false, false],
    ['the break select', 'structure', '#paragraphBreakChoice', false, false],
    ['the opened context and its text', 'clarity', '#issues details pre', true, false],
    ['Show passage', 'clarity', '#issues .note-actions button:not([id])', false, false],
    ['the suggestion select of a note the check replaced', 'clarity', '#correctionChoice', false, true],
  ];
  for (const [what, reviewer, selector, open, replace] of cases) {
    const page = await env.context.newPage();
    await engineShown(page, heldChecker, PLACE_ARTICLE, [twoSentenceSplits]);
    const before = await page.evaluate(([reviewer, selector, open]) => {
      const select = document.getElementById('reviewerSel');
      select.value = reviewer;
      select.dispatchEvent(new Event('change'));
      if (open) document.querySelector('#issues details').open = true;
      const target = document.querySelector(selector);
      target.focus();
      window.__focused = target;
      const note = window.__quorvel.inspector.activeNote;
      return { focused: document.activeElement === target, note: [note.ruleId, note.from, note.to] };
    }, [reviewer, selector, open]);
    assert.ok(before.focused, what);
    await page.evaluate(answerCheck, replace);
    await page.waitForFunction(() => document.getElementById('proofreadingStatus').textContent === 'Spelling and grammar checked offline.');
    const after = await page.evaluate(() => {
      const active = document.activeElement;
      const note = window.__quorvel.inspector.activeNote;
      return {
        rendered: !window.__focused.isConnected,
        sameKind: active.tagName === window.__focused.tagName && active.textContent === window.__focused.textContent,
        inNote: document.getElementById('issues').contains(active),
        open: [...document.querySelectorAll('#issues details')].map((d) => d.open),
        note: [note.ruleId, note.from, note.to],
      };
    });
    assert.equal(after.rendered, true, `${what}: the note view was built again`);
    if (replace) {
      // Another note shown: focus and disclosures go as any render leaves them.
      assert.notDeepEqual(after.note, before.note, what);
      assert.deepEqual([after.inNote, after.open], [false, [false]], what);
    } else {
      assert.deepEqual(after.note, before.note, what);
      assert.deepEqual([after.sameKind, after.inNote], [true, true], what);
      assert.deepEqual(after.open, [open], what);
    }
    await page.close();
  }
});

test('a focused row of the findings list follows its note when the checked render moves it', async () => {
  const page = await env.context.newPage();
  await engineShown(page, heldChecker, PLACE_ARTICLE, [twoSentenceSplits]);
  const before = await page.evaluate(() => {
    document.getElementById('allNotes').click();
    const row = document.getElementById('finding-1');
    row.focus();
    return row.textContent;
  });
  // The check's note takes the first sentence's place, so the second's row moves up.
  await page.evaluate(answerCheck, true);
  await page.waitForFunction(() => document.getElementById('proofreadingStatus').textContent === 'Spelling and grammar checked offline.');
  const after = await page.evaluate(() => [document.activeElement.id, document.activeElement.textContent]);
  assert.deepEqual(after, ['finding-0', before]);
  await page.close();
});

test('one screen-reader summary per revision, once its check has answered', async () => {
  const page = await env.context.newPage();
  await page.clock.install();
  await engineShown(page, heldChecker, PLACE_ARTICLE);
  await page.evaluate(() => {
    const select = document.getElementById('reviewerSel');
    select.value = 'proofread';
    select.dispatchEvent(new Event('change'));
    window.__said = [];
    new MutationObserver(() => window.__said.push(document.getElementById('srStatus').textContent))
      .observe(document.getElementById('srStatus'), { childList: true, characterData: true, subtree: true });
  });
  await page.clock.runFor(2000);
  assert.deepEqual(await page.evaluate(() => window.__said), [], 'nothing while the check runs');
  await page.evaluate(answerCheck, false);
  await page.waitForFunction(() => document.getElementById('proofreadingStatus').textContent === 'Spelling and grammar checked offline.');
  await page.clock.runFor(2000);
  const said = await page.evaluate(() => window.__said);
  assert.equal(said.length, 1, said.join(' | '));
  assert.match(said[0], /, 1 issues, \d+ prose words\.$/);
  await page.close();
});
