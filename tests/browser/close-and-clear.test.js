// The close handshake and clearing local data in the built page: host mode
// against the shell double, web mode over real local storage.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { useBothModes } from './lib/both-modes.js';
import { openEmptyWebPage, openPage } from './lib/open-page.js';
import { invokedCommands } from './lib/shell-double.js';

const env = useBothModes();

const ready = (page) => page.waitForFunction(() => !document.querySelector('#editor').disabled && window.QuorvelWorkspace);
const text = (page, selector) => page.locator(selector).textContent();
const article = (id, body) => ({ id, title: id, body, createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-02-01T00:00:00.000Z' });
const startState = { doc: null, prefs: null, recovered: false, needs_folder: false, location: '/lib' };
const saved = { value: { preferencesSaved: true, preferencesError: null } };
const complete = { status: 'complete', removed: ['articles', 'prefs.json'], failed: [], kept: [] };

async function hostPage(answers) {
  const { page } = await openPage(env.context, env.host.url(), {
    shell: {
      quorvel_load: { value: startState },
      quorvel_library_load: { value: { articles: [article('article-a', 'Alpha.')], recovered: [] } },
      ...answers,
    },
  });
  await ready(page);
  return page;
}

// One input event at the end of the text: a single save, whatever the load.
async function typeInto(page, typed) {
  await page.locator('#editor').click();
  await page.keyboard.press('End');
  await page.keyboard.insertText(typed);
}

// Typing and the close request in one turn of the page: the close comes
// before the save delay could have run out.
const typeAndClose = (page, typed) => page.evaluate((t) => {
  const editor = document.querySelector('#editor');
  editor.focus();
  editor.setSelectionRange(editor.value.length, editor.value.length);
  document.execCommand('insertText', false, t);
  window.__shellDouble.emit('quorvel-close', null);
}, typed);

// A close request from the host, answered by the adapter's handler.
const requestClose = (page) => page.evaluate(() => window.__shellDouble.emit('quorvel-close', null));
const prefsWrites = async (page) => (await invokedCommands(page)).filter((c) => c === 'quorvel_save_prefs').length;
const closeCalls = async (page) => (await invokedCommands(page)).filter((c) => c === 'quorvel_close').length;
const waitCommand = (page, command, count = 1) => page.waitForFunction(
  ([c, n]) => window.__shellDouble.calls.filter((x) => x.command === c).length >= n, [command, count]);
// Lets an answered handshake finish what it does next (a refusal does nothing
// visible; the test then checks that no close was invoked).
const settled = (page) => page.evaluate(() => new Promise((r) => setTimeout(r, 0)));

async function openLibrarySettings(page) {
  await page.click('#moreMenu > summary');
  await page.locator('#openPreferences').click();
  await page.locator('#settingsLibrary').click();
}

async function openClearConfirmation(page) {
  await openLibrarySettings(page);
  await page.locator('#btnClearData').click();
  await page.waitForFunction(() => !document.querySelector('#clearConfirmDialog').hidden);
}

describe('close handshake (host mode)', () => {
  test('the window closes only after the typed text and the preferences reached the host', async () => {
    const page = await hostPage({ quorvel_library_save: { hold: 'save' }, quorvel_save_prefs: [{ value: null }, { hold: 'prefs' }] });
    await waitCommand(page, 'quorvel_save_prefs'); // the write of start-up
    await typeAndClose(page, ' Typed just now');
    await waitCommand(page, 'quorvel_library_save');
    assert.equal(await closeCalls(page), 0, 'no close while the save is open');
    await page.evaluate((r) => window.__shellDouble.settle('save', r), saved);
    await waitCommand(page, 'quorvel_save_prefs', 2);
    assert.equal(await closeCalls(page), 0, 'no close while the preferences are written');
    await page.evaluate(() => window.__shellDouble.settle('prefs', { value: null }));
    await waitCommand(page, 'quorvel_close');
    const order = await invokedCommands(page);
    assert.deepEqual(order.slice(-3), ['quorvel_library_save', 'quorvel_save_prefs', 'quorvel_close']);
    const saves = await page.evaluate(() => window.__shellDouble.calls.filter((c) => c.command === 'quorvel_library_save'));
    assert.equal(saves.at(-1).args.doc.body, 'Alpha. Typed just now');
    await page.close();
  });

  test('writing that arrives while the closing save is in flight is stored before the window closes', async () => {
    const page = await hostPage({ quorvel_library_save: [{ hold: 'save' }, saved] });
    await typeAndClose(page, ' one');
    await waitCommand(page, 'quorvel_library_save');
    await page.keyboard.type(' two');
    await page.evaluate((r) => window.__shellDouble.settle('save', r), saved);
    await waitCommand(page, 'quorvel_close');
    const saves = await page.evaluate(() => window.__shellDouble.calls.filter((c) => c.command === 'quorvel_library_save'));
    assert.deepEqual(saves.map((c) => c.args.doc.body), ['Alpha. one', 'Alpha. one two']);
    await page.close();
  });

  test('a failing save keeps the window open and says why', async () => {
    const page = await hostPage({ quorvel_library_save: { error: 'disk is full' } });
    await typeAndClose(page, ' unsaved');
    await page.waitForFunction(() => document.querySelector('#leaveDialog').open);
    assert.equal(await text(page, '#leaveHeading'), 'Keep this writing?');
    assert.equal(await text(page, '#statusSave'), 'Saving failed — export your article to keep a copy.');
    assert.match(await text(page, '#libraryRecoveryMessage'), /Details: disk is full$/);
    await page.locator('#leaveSave').click();
    await page.waitForFunction(() => window.__shellDouble.calls.filter((c) => c.command === 'quorvel_library_save').length >= 2);
    await settled(page);
    assert.equal(await closeCalls(page), 0, 'a save that fails again never closes');
    assert.equal(await page.locator('#editor').inputValue(), 'Alpha. unsaved');
    await page.close();
  });

  test('a close request during a workspace operation or with the confirmation open is refused', async () => {
    const page = await hostPage({ quorvel_library_save: { hold: 'save' } });
    await typeInto(page, ' x');
    await page.waitForFunction(() => window.__shellDouble.calls.some((c) => c.command === 'quorvel_library_save'));
    // The private-session switch waits for the held save: a workspace operation runs.
    await openLibrarySettings(page);
    await page.locator('#optPrivate').check();
    await requestClose(page);
    await page.waitForFunction(() => document.querySelector('#copyNote').textContent === 'Please wait for the current library operation to finish.');
    await page.evaluate((r) => window.__shellDouble.settle('save', r), saved);
    await page.waitForFunction(() => document.querySelector('#statusSave').textContent === 'Private session — not saved');
    assert.equal(await page.locator('#optPrivate').isChecked(), true);
    await page.locator('#btnClearData').click();
    await requestClose(page);
    await page.waitForFunction(() => document.querySelector('#clearConfirmDialog').hidden);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'btnClearData');
    assert.equal(await closeCalls(page), 0);
    // Privately nothing is written at close, preferences included.
    const before = await prefsWrites(page);
    await requestClose(page);
    await waitCommand(page, 'quorvel_close');
    assert.equal(await prefsWrites(page), before);
    await page.close();
  });
});

describe('clearing local data', () => {
  test('host: a complete report puts a fresh article in place and the close then writes no preferences', async () => {
    // No folder is configured after the clear: the host's retry names the one it resolves now.
    const page = await hostPage({ quorvel_clear: { value: complete }, quorvel_library_retry: { value: { articles: [], location: '/default', recovered: [] } } });
    assert.equal(await text(page, '#saveLocation'), 'Saved in: /lib');
    // Cleared from the Read view, under the Essay profile.
    await page.locator('#viewPreview').click();
    await page.click('#moreMenu > summary');
    await page.locator('#openPreferences').click();
    await page.locator('#settingsReview').click();
    await page.locator('#profileSel').selectOption('essay');
    await page.locator('[data-close="preferencesDialog"]').click();
    await openClearConfirmation(page);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'clearCancel');
    assert.equal(await page.locator('#preferencesDialog').getAttribute('aria-labelledby'), 'clearConfirmHeading');
    assert.equal(await page.locator('#settingsControls').isHidden(), true);
    await page.locator('#clearConfirm').click();
    await page.waitForFunction(() => document.querySelector('#clearStatus').textContent === 'Local data cleared.');
    assert.equal(await text(page, '#statusSave'), 'Local data cleared');
    assert.equal(await text(page, '#saveLocation'), 'Saved in: /default');
    assert.equal(await page.locator('#editor').inputValue(), '');
    assert.equal(await page.locator('#readingPreview').isHidden(), true, 'the cleared article is no longer shown');
    assert.equal(await page.locator('#profileSel').inputValue(), 'essay');
    assert.equal(await page.locator('#preferencesDialog').getAttribute('aria-labelledby'), 'preferencesHeading');
    assert.equal(await page.locator('#btnClearData').isDisabled(), false);
    const before = await prefsWrites(page);
    await requestClose(page);
    await waitCommand(page, 'quorvel_close');
    assert.equal(await prefsWrites(page), before);
    await page.close();
  });

  test('Cancel, Escape and the dialog\'s Close button dismiss the confirmation, not Settings, and clear nothing', async () => {
    const page = await hostPage({});
    const dismissers = [
      ['Cancel', () => page.locator('#clearCancel').click()],
      ['Escape', () => page.keyboard.press('Escape')],
      ['Close', () => page.locator('[data-close="preferencesDialog"]').click()],
    ];
    await openClearConfirmation(page);
    for (const [name, dismiss] of dismissers) {
      if (name !== 'Cancel') {
        await page.locator('#btnClearData').click();
        await page.waitForFunction(() => !document.querySelector('#clearConfirmDialog').hidden);
      }
      await dismiss();
      await page.waitForFunction(() => document.querySelector('#clearConfirmDialog').hidden);
      assert.equal(await page.locator('#preferencesDialog').isVisible(), true, name);
      assert.equal(await page.locator('#settingsControls').isVisible(), true, name);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'btnClearData', name);
      assert.equal(await page.locator('#preferencesDialog').getAttribute('aria-describedby'), 'preferencesIntro', name);
    }
    assert.equal((await invokedCommands(page)).includes('quorvel_clear'), false);
    await page.close();
  });

  test('host: partial, failed and refused clears keep the writing and mark it unsaved', async () => {
    const cases = [
      [{ value: { status: 'partial', removed: ['a', 'b'], failed: ['c: busy'], kept: [] } },
        'Local data was partly cleared. 2 removals completed; 1 removals failed. Your writing is unchanged in the editor; export it to keep a copy.'],
      [{ value: { status: 'failed', removed: [], failed: ['a: denied'], kept: [] } },
        'Local data could not be cleared. 0 removals completed; 1 removals failed. Your writing is unchanged in the editor; export it to keep a copy.'],
      [{ error: 'storage lock is poisoned' },
        'Local data could not be completely cleared. Your writing is unchanged in the editor; some files may have been removed. Export your article to keep a copy.'],
    ];
    for (const [reply, expected] of cases) {
      const page = await hostPage({ quorvel_clear: reply, quorvel_library_save: saved });
      await openClearConfirmation(page);
      await page.locator('#clearConfirm').click();
      await page.waitForFunction((t) => document.querySelector('#clearStatus').textContent === t, expected);
      assert.equal(await page.locator('#editor').inputValue(), 'Alpha.');
      assert.equal(await page.locator('#clearStatus').getAttribute('aria-busy'), 'false');
      // The library stays configured where it was.
      assert.equal(await text(page, '#saveLocation'), 'Saved in: /lib');
      assert.equal((await invokedCommands(page)).includes('quorvel_library_retry'), false);
      // Unsaved again: the close stores the article before it agrees.
      await requestClose(page);
      await waitCommand(page, 'quorvel_close');
      const saves = await page.evaluate(() => window.__shellDouble.calls.filter((c) => c.command === 'quorvel_library_save'));
      assert.equal(saves.length, 1);
      assert.equal(saves[0].args.doc.body, 'Alpha.');
      await page.close();
    }
  });

  test('web: local storage is cleared, and partly cleared when a key cannot be removed', async () => {
    const page = await openEmptyWebPage(env.context, env.web.url(), ready);
    await typeInto(page, 'Draft.');
    await page.waitForFunction(() => localStorage.getItem('quorvel.doc.v1') !== null);
    await page.evaluate(() => localStorage.setItem('quorvel.backup.v1', '{}'));
    await openClearConfirmation(page);
    await page.locator('#clearConfirm').click();
    await page.waitForFunction(() => document.querySelector('#clearStatus').textContent === 'Local data cleared.');
    assert.deepEqual(await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('quorvel.'))), []);
    assert.equal(await page.locator('#editor').inputValue(), '');
    await page.locator('[data-close="preferencesDialog"]').click();

    await typeInto(page, 'Again.');
    await page.waitForFunction(() => localStorage.getItem('quorvel.doc.v1') !== null);
    await page.evaluate(() => {
      const remove = Storage.prototype.removeItem;
      Storage.prototype.removeItem = function removeItem(key) {
        if (key === 'quorvel.doc.v1') throw new Error('denied');
        return remove.call(this, key);
      };
    });
    await openClearConfirmation(page);
    await page.locator('#clearConfirm').click();
    await page.waitForFunction(() => document.querySelector('#clearStatus').textContent.startsWith('Local data was partly cleared. '));
    assert.match(await text(page, '#clearStatus'), /^Local data was partly cleared\. \d+ removals completed; 1 removals failed\. Your writing/);
    assert.equal(await page.locator('#editor').inputValue(), 'Again.');
    await page.close();
  });

  test('web: storage that cannot be read reports unchecked locations and removes nothing', async () => {
    const { page } = await openPage(env.context, env.web.url());
    await ready(page);
    await page.evaluate(() => {
      Storage.prototype.getItem = () => { throw new Error('blocked'); };
    });
    await openClearConfirmation(page);
    await page.locator('#clearConfirm').click();
    await page.waitForFunction(() => document.querySelector('#clearStatus').textContent.startsWith('Local data could not be cleared. '));
    assert.match(await text(page, '#clearStatus'),
      /^Local data could not be cleared\. 0 removals completed; (\d+) removals failed\. \1 storage locations could not be checked; no removal was attempted there\. Your writing is unchanged/);
    await page.close();
  });
});

describe('unload guard (web mode)', () => {
  test('leaving the tab right after typing stores the draft; a draft that cannot be stored asks first', async () => {
    const page = await openEmptyWebPage(env.context, env.web.url(), ready);
    const questions = [];
    page.on('dialog', (dialog) => {
      questions.push(dialog.type());
      dialog.accept();
    });
    await typeInto(page, 'Kept on reload.');
    await page.reload();
    await ready(page);
    assert.equal(await page.locator('#editor').inputValue(), 'Kept on reload.');
    assert.deepEqual(questions, []);

    await page.evaluate(() => {
      Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); };
    });
    await typeInto(page, ' Lost?');
    await page.reload();
    await ready(page);
    assert.deepEqual(questions, ['beforeunload']);
    await page.close();
  });
});
