// Saving and start-up in the built page: web mode over real local storage
// (a full quota included), host mode against the shell double with failing,
// held and out-of-order replies and a failed start-up.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { useBothModes } from './lib/both-modes.js';
import { openEmptyWebPage, openPage } from './lib/open-page.js';
import { invokedCommands } from './lib/shell-double.js';

const env = useBothModes();

const saveState = (page) => page.locator('#statusSave').textContent();
const waitSaveState = (page, text) => page.waitForFunction((t) => document.querySelector('#statusSave').textContent === t, text);
const ready = (page) => page.waitForFunction(() => !document.querySelector('#editor').disabled);

async function typeInto(page, text) {
  await page.locator('#editor').click();
  await page.keyboard.type(text);
}

describe('web mode', () => {
  test('a typed draft is stored with its backups rotating and comes back after a reload', async () => {
    const page = await openEmptyWebPage(env.context, env.web.url(), ready);
    assert.equal(await saveState(page), 'Ready');
    await typeInto(page, 'First words.');
    await waitSaveState(page, 'Saved');
    await typeInto(page, ' More.');
    await page.waitForFunction(() => localStorage.getItem('quorvel.backup.v1a') !== null);
    const stored = await page.evaluate(() => ({
      main: JSON.parse(localStorage.getItem('quorvel.doc.v1')).body,
      slot1: JSON.parse(localStorage.getItem('quorvel.backup.v1a')).body,
      prefs: JSON.parse(localStorage.getItem('quorvel.prefs.v1')),
    }));
    assert.equal(stored.main, 'First words. More.');
    assert.equal(stored.slot1, 'First words.');
    assert.equal(Object.hasOwn(stored.prefs, 'activeProfile'), false);
    await page.reload();
    await ready(page);
    assert.equal(await page.locator('#editor').inputValue(), 'First words. More.');
    assert.equal(await saveState(page), 'Saved');
    await page.close();
  });

  test('a corrupt draft is reported even without stored preferences', async () => {
    const { page } = await openPage(env.context, env.web.url());
    await page.evaluate(() => {
      localStorage.clear();
      localStorage.setItem('quorvel.doc.v1', '{broken');
    });
    await page.reload();
    await ready(page);
    const text = 'Saved draft unreadable and no backup worked: download a copy before writing.';
    assert.equal(await saveState(page), text);
    assert.equal(await page.locator('#copyNote').textContent(), text);
    assert.equal(await page.locator('#statusSave').getAttribute('data-failed'), 'true');
    await page.close();
  });

  test('a full quota fails the save and leaves the stored draft alone', async () => {
    const { page } = await openPage(env.context, env.web.url());
    await page.evaluate(() => {
      localStorage.clear();
      localStorage.setItem('quorvel.doc.v1', JSON.stringify({ id: 'article-1', title: '', body: 'kept', createdAt: 'a', updatedAt: 'b' }));
    });
    await page.reload();
    await ready(page);
    // Fill the quota with a key of our own, so the next draft cannot fit.
    await page.evaluate(() => {
      const chunk = 'x'.repeat(256 * 1024);
      for (let i = 0; i < 80; i += 1) {
        try {
          localStorage.setItem(`filler-${i}`, chunk);
        } catch {
          break;
        }
      }
      // Then ever smaller pieces until not even one character fits.
      let small = 'y'.repeat(128 * 1024);
      for (let i = 0; small.length > 0 && i < 1000; i += 1) {
        try {
          localStorage.setItem(`filler-small-${i}`, small);
        } catch {
          small = small.slice(0, small.length >> 1);
        }
      }
    });
    await typeInto(page, ' and a much longer addition that cannot fit into the full storage any more');
    await waitSaveState(page, 'Saving failed');
    assert.equal(await page.locator('#copyNote').textContent(), 'Saving failed');
    assert.equal(await page.evaluate(() => JSON.parse(localStorage.getItem('quorvel.doc.v1')).body), 'kept');
    await page.evaluate(() => localStorage.clear());
    await page.close();
  });
});

const article = (id, body, updatedAt) => ({ id, title: id, body, createdAt: '2026-01-01T00:00:00.000Z', updatedAt });
const startState = (prefs = null) => ({ doc: null, prefs, recovered: false, needs_folder: false, location: '/lib' });

async function hostPage(answers) {
  const { page } = await openPage(env.context, env.host.url(), { shell: answers });
  await ready(page);
  return page;
}
const calls = (page, command) => page.evaluate((c) => window.__shellDouble.calls.filter((x) => x.command === c).map((x) => x.args), command);

describe('host mode', () => {
  test('opens the remembered article and writes in order even when replies come late', async () => {
    const page = await hostPage({
      quorvel_load: { value: startState({ workspace: { activeId: 'article-b', positions: { 'article-b': { start: 3, end: 3 } } }, fontSize: 30, theme: 'dark' }) },
      quorvel_library_load: { value: { articles: [article('article-a', 'Alpha text.', '2026-03-01'), article('article-b', 'Beta text.', '2026-02-01')], recovered: [] } },
      quorvel_library_save: [{ hold: 'first' }, { value: { preferencesSaved: true, preferencesError: null } }],
    });
    assert.equal(await page.locator('#editor').inputValue(), 'Beta text.');
    assert.equal(await page.evaluate(() => document.querySelector('#editor').selectionStart), 3);
    assert.equal(await page.evaluate(() => document.body.dataset.theme), 'dark');
    assert.equal(await saveState(page), 'Saved');
    await typeInto(page, ' One');
    await waitSaveState(page, 'Saving…');
    await page.keyboard.type(' two');
    // The second save waits behind the held first one.
    await page.waitForFunction(() => document.querySelector('#statusSave').textContent === 'Saving…'
      && window.__shellDouble.calls.filter((c) => c.command === 'quorvel_library_save').length === 1);
    await page.evaluate(() => window.__shellDouble.settle('first', { value: { preferencesSaved: true, preferencesError: null } }));
    await waitSaveState(page, 'Saved');
    const saves = await calls(page, 'quorvel_library_save');
    assert.deepEqual(saves.map((s) => s.doc.body), ['Beta text. One', 'Beta text. One two']);
    assert.equal(Object.hasOwn(saves[0].prefs, 'spelling'), false);
    assert.equal(saves[0].prefs.workspace.activeId, 'article-b');
    await page.close();
  });

  test('a save answered after the writer typed again does not say "Saved" until the newer text is stored', async () => {
    const page = await hostPage({
      quorvel_load: { value: startState() },
      quorvel_library_load: { value: { articles: [article('article-a', 'Alpha.', '2026-03-01')], recovered: [] } },
      quorvel_library_save: [{ hold: 'first' }, { hold: 'second' }],
    });
    await typeInto(page, ' One');
    await waitSaveState(page, 'Saving…');
    await page.keyboard.type(' two');
    await page.waitForFunction(() => document.querySelector('#editor').value === 'Alpha. One two');
    // The first answer comes while " two" waits for its own save (or is in it).
    const line = await page.evaluate(async () => {
      window.__shellDouble.settle('first', { value: { preferencesSaved: true, preferencesError: null } });
      await new Promise((r) => setTimeout(r, 0));
      return document.querySelector('#statusSave').textContent;
    });
    assert.ok(['Editing…', 'Saving…'].includes(line), line);
    await page.waitForFunction(() => window.__shellDouble.calls.filter((c) => c.command === 'quorvel_library_save').length === 2);
    assert.equal(await saveState(page), 'Saving…');
    await page.evaluate(() => window.__shellDouble.settle('second', { value: { preferencesSaved: true, preferencesError: null } }));
    await waitSaveState(page, 'Saved');
    assert.deepEqual((await calls(page, 'quorvel_library_save')).map((s) => s.doc.body), ['Alpha. One', 'Alpha. One two']);
    await page.close();
  });

  test('a failed save shows the banner with its reason and keeps writes allowed', async () => {
    const page = await hostPage({
      quorvel_load: { value: startState() },
      quorvel_library_load: { value: { articles: [article('article-a', 'Alpha.', '2026-03-01')], recovered: [] } },
      quorvel_library_save: [{ error: 'disk is full' }, { value: { preferencesSaved: false, preferencesError: 'x' } }],
    });
    await typeInto(page, '!');
    await waitSaveState(page, 'Saving failed — export your article to keep a copy.');
    assert.equal(await page.locator('#libraryRecovery').isVisible(), true);
    assert.match(await page.locator('#libraryRecoveryMessage').textContent(), /Details: disk is full$/);
    await page.keyboard.type('?');
    await waitSaveState(page, 'Saved');
    assert.equal(await page.locator('#libraryRecovery').isVisible(), false);
    assert.equal(await page.locator('#copyNote').textContent(), 'Your article was saved, but preferences could not be saved.');
    await page.close();
  });

  test('a failed start-up writes nothing, and a retry reads the stored preferences before writing them', async () => {
    const stored = { theme: 'dark', fontSize: 20, review: 'write', workspace: { activeId: '', positions: {} } };
    const page = await hostPage({
      quorvel_load: [{ error: 'library folder missing' }, { value: startState(stored) }],
      quorvel_library_retry: { hold: 'retry' },
    });
    await waitSaveState(page, 'Library unavailable — changes will not be saved');
    assert.equal(await page.locator('#libraryRecoveryMessage').textContent(),
      'Library unavailable. Your writing is still here. Export a copy, or retry the original library location.');
    await typeInto(page, 'Written meanwhile.');
    await waitSaveState(page, 'Storage unavailable — export your article');
    await page.evaluate(() => window.__shellDouble.emit('quorvel-menu', 'theme-light'));
    assert.equal(await page.locator('#preferencesStatus').textContent(), 'Settings cannot be saved while the library is unavailable.');
    assert.deepEqual((await invokedCommands(page)).filter((c) => c.includes('save')), []);
    await page.locator('#viewReview').click();
    await page.evaluate(() => document.querySelector('#editor').setSelectionRange(2, 7));
    await page.locator('#retryLibrary').click();
    await page.waitForFunction(() => window.__shellDouble.calls.some((c) => c.command === 'quorvel_library_retry'));
    // The disabled button has lost its focus by the time the answer comes.
    await page.waitForFunction(() => document.activeElement === document.body);
    await page.evaluate((answer) => window.__shellDouble.settle('retry', { value: answer }),
      { articles: [article('article-a', 'Alpha.', '2026-03-01')], location: '/lib', recovered: [] });
    await waitSaveState(page, 'Saved');
    assert.equal(await page.locator('#editor').inputValue(), 'Written meanwhile.');
    assert.deepEqual(await page.evaluate(() => {
      const editor = document.querySelector('#editor');
      return [document.activeElement === editor, editor.selectionStart, editor.selectionEnd];
    }), [true, 2, 7]);
    await page.waitForFunction(() => window.__shellDouble.calls.some((c) => c.command === 'quorvel_save_prefs'));
    const order = await invokedCommands(page);
    assert.ok(order.indexOf('quorvel_load', 1) < order.indexOf('quorvel_save_prefs'));
    const [prefsWrite] = await calls(page, 'quorvel_save_prefs');
    assert.equal(prefsWrite.prefs.fontSize, 20);
    // The view on screen, not the stored one.
    assert.equal(prefsWrite.prefs.review, 'review');
    await page.close();
  });

  test('a failed retry keeps the banner and writes blocked; a later one lifts the notice', async () => {
    const page = await hostPage({
      quorvel_load: [{ error: 'gone' }, { value: startState() }],
      quorvel_library_retry: [{ hold: 'retry' }, { value: { articles: [], location: '/lib', recovered: [] } }],
    });
    await page.locator('#retryLibrary').click();
    await page.waitForFunction(() => window.__shellDouble.calls.some((c) => c.command === 'quorvel_library_retry'));
    assert.equal(await page.locator('#retryLibrary').isDisabled(), true);
    await page.evaluate(() => window.__shellDouble.settle('retry', { error: 'still gone' }));
    await page.waitForFunction(() => !document.querySelector('#retryLibrary').disabled);
    assert.equal(await page.locator('#libraryRecoveryMessage').textContent(),
      'Library is still unavailable. Your writing is unchanged. Export a copy, or retry the original library location.');
    assert.equal(await page.locator('#copyNote').textContent(), 'Library unavailable — changes will not be saved');
    await page.locator('#retryLibrary').click();
    await waitSaveState(page, 'Library available');
    assert.equal(await page.locator('#libraryRecovery').isVisible(), false);
    assert.equal(await page.locator('#copyNote').textContent(), '');
    await page.close();
  });
});
