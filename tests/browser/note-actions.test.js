// What the writer does with a note, in the real page: apply its change and
// take it back with one native undo, keep it and review it again, reset
// every decision, ignore and restore a rule, allow a word.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { appHarnessServer } from './lib/app-harness.js';
import { REVIEW_BODY, STAMP, analysed, articleRecord, openReviewing } from './lib/review-page.js';
import { useBrowser } from './lib/use-browser.js';

const env = useBrowser({ server: appHarnessServer });

const BODY = REVIEW_BODY;
const article = articleRecord;
const reviewing = (record) => openReviewing(env, record);

const shown = (page) => page.evaluate(() => ({
  excerpt: document.querySelector('#issues .note-excerpt')?.textContent,
  actions: [...document.querySelectorAll('#issues .note-actions button')].map((b) => b.textContent),
  notice: document.getElementById('copyNote').textContent,
  sr: document.getElementById('srStatus').textContent,
  count: document.getElementById('issueCount').textContent,
}));
const stateOf = (page) => page.evaluate(() => JSON.parse(JSON.stringify(window.__quorvel.page.state)));
const showNote = (page, text) => page.evaluate(async (t) => {
  for (let i = 0; i < 20 && document.querySelector('#issues .note-excerpt')?.textContent !== t; i += 1) {
    document.getElementById('nextIssue').click();
  }
}, text);
const chooseGroup = (page, value) => page.evaluate((v) => {
  const select = document.getElementById('findingGroup');
  select.value = v;
  select.dispatchEvent(new Event('change'));
}, value);

test('Apply change is one native undo step; a stale or refused change leaves the text alone', async () => {
  const page = await reviewing(article(BODY));
  await showNote(page, 'really');
  await page.click('#applyNote');
  const applied = await stateOf(page);
  assert.equal(applied.body, BODY.replace('really ', ''));
  assert.equal((await shown(page)).notice, 'Applied. Undo with Ctrl+Z if the meaning changed.');
  await page.keyboard.press('Control+z');
  assert.equal(await page.inputValue('#editor'), BODY.replace(/\r\n/g, '\n'));
  assert.equal((await stateOf(page)).body, BODY);

  // A pass started without an edit: the note on screen is no longer current.
  await analysed(page, () => window.__quorvel.runAnalysis());
  await showNote(page, 'very');
  const stale = await page.evaluate(() => {
    window.__quorvel.runAnalysis();
    document.getElementById('applyNote').click();
    return [document.getElementById('copyNote').textContent, window.__quorvel.page.state.body];
  });
  assert.deepEqual(stale, ['Text changed — change not applied. Review the passage again.', BODY]);

  // The editing command refuses: selection and scroll come back, nothing changes.
  await analysed(page, () => window.__quorvel.runAnalysis());
  await showNote(page, 'very');
  const refused = await page.evaluate(() => {
    const editor = document.getElementById('editor');
    editor.setSelectionRange(3, 6);
    document.execCommand = () => false;
    document.getElementById('applyNote').click();
    return [document.getElementById('copyNote').textContent, editor.selectionStart, editor.selectionEnd, window.__quorvel.page.state.body];
  });
  assert.deepEqual(refused, ['This editor could not apply an undoable change. You can edit the passage manually.', 3, 6, BODY]);
  await page.close();
});

test('Keep this, Review again and Reset write exactly the keep records', async () => {
  const page = await reviewing(article(BODY));
  const before = await shown(page);
  assert.equal(before.excerpt, 'was written');
  await page.click('#dismissNote');
  let state = await stateOf(page);
  const [keep] = state.editorial.keeps;
  assert.match(keep.id, /^article-[0-9a-f-]{36}$/);
  assert.match(keep.createdAt, /^\d{4}-\d\d-\d\dT/);
  assert.deepEqual(keep, {
    id: keep.id, createdAt: keep.createdAt, updatedAt: keep.createdAt, ruleId: 'passive',
    anchor: { from: 11, to: 22, exactText: 'was written', before: 'The report ', after: BODY.slice(22, 70), detached: false },
  });
  assert.equal(state.updatedAt, STAMP, 'keeping does not change the modification time');
  assert.equal(await page.evaluate(() => window.__quorvel.page.dirty), true);
  const after = await shown(page);
  assert.equal(after.excerpt, 'really', 'the next remaining note is shown');
  assert.equal(after.sr, 'Passage kept by your choice.');
  assert.equal(Number(after.count.slice(1, -1)), Number(before.count.slice(1, -1)) - 1);

  await chooseGroup(page, 'dismissed');
  assert.deepEqual((await shown(page)).actions, ['Show passage', 'Review again']);
  await page.click('#dismissNote');
  state = await stateOf(page);
  assert.deepEqual(state.editorial.keeps, []);
  assert.equal((await shown(page)).sr, 'Finding restored for review.');

  // Two keeps and an old key, then the reset: Cancel keeps them, OK empties both lists.
  await chooseGroup(page, 'remaining');
  await page.click('#dismissNote');
  await page.click('#dismissNote');
  await page.evaluate(() => { window.__quorvel.page.state.dismissedNotes = ['clarity:old']; });
  await page.click('#reviewOptions');
  page.once('dialog', (dialog) => dialog.dismiss());
  await page.click('#resetDismissals');
  assert.equal((await stateOf(page)).editorial.keeps.length, 2);
  // A render's status announcement comes 800 ms after it: let it pass, or it
  // replaces the reset's own announcement before the check reads it.
  await page.waitForFunction(() => window.__quorvel.score.announceTimer === null);
  page.once('dialog', (dialog) => {
    assert.equal(dialog.message(), 'Reset dismissal decisions for this article? All dismissed notes will return.');
    dialog.accept();
  });
  await page.click('#resetDismissals');
  state = await stateOf(page);
  assert.deepEqual([state.editorial.keeps, state.dismissedNotes], [[], []]);
  assert.notEqual(state.updatedAt, STAMP);
  assert.equal((await shown(page)).sr, 'Dismissal decisions reset.');
  await page.close();
});

test('an old dismissal key becomes a keep at the render', async () => {
  const text = BODY.replace(/\r\n/g, '\n');
  const base = await (async () => {
    const page = await reviewing(article(BODY));
    const key = await page.evaluate((t) => {
      const note = window.__quorvel.analysis.lastAnalysis.issues.find((n) => n.exactText === 'was approved');
      return `clarity:${window.QuorvelEngine.dismissalKey(note, t)}`;
    }, text);
    await page.close();
    return key;
  })();
  const page = await reviewing(article(BODY, { dismissedNotes: ['clarity:unknown', base] }));
  const state = await stateOf(page);
  assert.deepEqual(state.dismissedNotes, ['clarity:unknown']);
  assert.deepEqual(state.editorial.keeps.map((k) => [k.ruleId, k.legacyKey, k.anchor.exactText, k.anchor.detached]), [['passive', base, 'was approved', false]]);
  await page.close();
});

test('ignoring a rule hides its notes until it is restored from the review options', async () => {
  const page = await reviewing(article(BODY));
  await analysed(page, () => document.getElementById('ignoreRuleNote').click());
  assert.deepEqual((await stateOf(page)).ignoredRuleIds, ['passive']);
  const ignored = await shown(page);
  assert.equal(ignored.notice, 'Ignored rule “Passive voice” for this article. Restore it in Options or Settings → Review.');
  assert.equal(ignored.sr, 'Ignored rule Passive voice for this article.');
  assert.equal(await page.evaluate(() => window.__quorvel.analysis.lastAnalysis._uiList.some((n) => n.ruleId === 'passive')), false);
  assert.equal(await page.textContent('#ignoredRulesCount'), '(1)');
  await page.click('#reviewOptions');
  const restore = page.locator('#reviewIgnoredRulesList button');
  assert.equal(await restore.getAttribute('aria-label'), 'Restore rule Passive voice');
  await analysed(page, () => document.querySelector('#reviewIgnoredRulesList button').click());
  assert.deepEqual((await stateOf(page)).ignoredRuleIds, []);
  assert.equal(await page.isHidden('#reviewIgnoredRules'), true);
  assert.deepEqual(await page.$$eval('#settingsIgnoredRulesList li', (items) => items.map((i) => i.textContent)), ['No rules are ignored for this article.']);
  assert.equal((await shown(page)).sr, 'Restored rule: Passive voice.');
  assert.equal(await page.evaluate(() => window.__quorvel.analysis.lastAnalysis._uiList.some((n) => n.ruleId === 'passive')), true);
  await page.close();
});

test('a keep beside an emoji is saved', async () => {
  const body = `${'🙂'.repeat(30)} The cake was eaten. ${'🙂'.repeat(30)}`;
  const page = await reviewing(article(body));
  await page.click('#dismissNote');
  // "Saved" may still be the line of the save that the load started, and the
  // stored draft an earlier test's.
  await page.waitForFunction((text) => {
    const stored = JSON.parse(localStorage.getItem('quorvel.doc.v1') || '{}');
    return document.getElementById('statusSave').textContent === 'Saved' && stored.body === text && stored.editorial?.keeps?.length > 0;
  }, body);
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('quorvel.doc.v1')));
  assert.equal(stored.editorial.keeps.length, 1);
  const { anchor } = stored.editorial.keeps[0];
  assert.equal(anchor.exactText, 'was eaten');
  assert.equal(body.endsWith(anchor.after, body.indexOf('was eaten') + 9 + anchor.after.length), true);
  assert.doesNotMatch(JSON.stringify(anchor), /\\ud[89a-f]/);
  await page.close();
});

// A proofreader that finds "teh" wherever it is not a voice word.
function proofreaderDouble() {
  window.QuorvelProofreader = {
    check(request) {
      const from = request.text.indexOf('teh');
      const allowed = request.personalWords.some((w) => w.toLowerCase() === 'teh');
      return Promise.resolve(from === -1 || allowed ? [] : [{
        ruleId: 'linter:SpellCheck', category: 'spelling', from, to: from + 3, exactText: 'teh',
        explanation: 'Possible spelling mistake.', fix: { replacement: 'the', replacements: ['the'] },
      }]);
    },
    reset() {},
  };
}

test('Allow word adds the word once and checks again; at 300 voice words a new one is refused', async () => {
  const proofreading = async (page) => {
    await page.evaluate(() => {
      Object.assign(window.__quorvel.page.prefs, { spelling: true, grammar: true });
      const select = document.getElementById('reviewerSel');
      select.value = 'proofread';
      select.dispatchEvent(new Event('change'));
    });
    await analysed(page, () => window.__quorvel.runAnalysis());
  };
  const allow = () => [...document.querySelectorAll('#issues .note-actions button')]
    .find((b) => b.textContent === 'Allow word throughout article').click();
  let page = await openReviewing(env, article('Read teh words.', { personalWords: ['alpha', 'alpha'] }), undefined, [proofreaderDouble]);
  await proofreading(page);
  assert.equal((await shown(page)).excerpt, 'teh');
  await analysed(page, allow);
  assert.equal((await shown(page)).excerpt, undefined, 'the next pass leaves the word alone');
  assert.deepEqual((await stateOf(page)).personalWords, ['alpha', 'teh']);
  assert.equal(await page.inputValue('#personalWords'), 'alpha, teh');
  await page.close();

  const full = Array.from({ length: 300 }, (_, i) => `word${i}`);
  page = await openReviewing(env, article('Read teh words.', { personalWords: full }), undefined, [proofreaderDouble]);
  await proofreading(page);
  await page.evaluate(allow);
  assert.equal((await shown(page)).notice, 'Your article already has 300 voice words. Edit the list in Settings → Review before adding another.');
  assert.equal((await stateOf(page)).personalWords.length, 300);
  await page.close();
});
