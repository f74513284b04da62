// Panels and the leave question: one panel at a time, modal, Escape handled
// by the page, focus back to the opener.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { beforeEach, describe, test } from 'node:test';
import { harnessPage } from './lib/harness-page.js';
import { openPage } from './lib/open-page.js';
import { useBrowser } from './lib/use-browser.js';

const env = useBrowser({
  server: async () => {
    const harness = await harnessPage(join(import.meta.dirname, 'fixtures', 'dialog-harness-entry.js'));
    return { mode: 'web', pages: { '/harness.html': harness } };
  },
});

const DIALOGS = ['workspaceDialog', 'preferencesDialog', 'metricsDialog', 'reviewOptionsDialog', 'leaveDialog'];
// Which dialogs are open (modal) and which are merely not hidden.
const dialogState = (page) =>
  page.evaluate((ids) => {
    const open = ids.filter((id) => document.getElementById(id).open);
    const shown = ids.filter((id) => !document.getElementById(id).hidden);
    return { open, shown, focus: document.activeElement && document.activeElement.id };
  }, DIALOGS);

async function openSettingsFromMore(page) {
  await page.click('#moreMenu > summary');
  await page.click('#openPreferences');
}

describe('the page', () => {
  let page;
  beforeEach(async () => {
    if (page) await page.close();
    ({ page } = await openPage(env.context, env.server.url('/index.html')));
  });

  test('Settings opens modally from More with focus on the theme, and Escape closes it', async () => {
    await openSettingsFromMore(page);
    assert.deepEqual(await dialogState(page), { open: ['preferencesDialog'], shown: ['preferencesDialog'], focus: 'themeSel' });
    assert.equal(await page.evaluate(() => document.getElementById('moreMenu').open), false);
    await page.keyboard.press('Escape');
    // Its opener sits in the closed More menu, so the Write button takes focus.
    assert.deepEqual(await dialogState(page), { open: [], shown: [], focus: 'viewWrite' });
  });

  test('the Close button returns focus to the control that opened the dialog', async () => {
    await page.click('#openMetrics');
    assert.deepEqual((await dialogState(page)).open, ['metricsDialog']);
    await page.click('#metricsDialog [data-close]');
    assert.deepEqual(await dialogState(page), { open: [], shown: [], focus: 'openMetrics' });
  });

  test('opening a panel closes the one that was open', async () => {
    await openSettingsFromMore(page);
    await page.evaluate(() => document.getElementById('openMetrics').click());
    const state = await dialogState(page);
    assert.deepEqual([state.open, state.shown], [['metricsDialog'], ['metricsDialog']]);
  });

  test('the section buttons show one section each', async () => {
    await openSettingsFromMore(page);
    for (const [button, panel] of [['settingsReview', 'settingsReviewPanel'], ['settingsLibrary', 'settingsLibraryPanel'], ['settingsAppearance', 'settingsAppearancePanel']]) {
      await page.click(`#${button}`);
      const state = await page.evaluate(() =>
        ['settingsAppearance', 'settingsReview', 'settingsLibrary'].map((id) => [
          document.getElementById(id).getAttribute('aria-pressed'),
          document.getElementById(`${id}Panel`).hidden,
        ]));
      const expected = ['settingsAppearance', 'settingsReview', 'settingsLibrary'].map((id) =>
        id === button ? ['true', false] : ['false', true]);
      assert.deepEqual(state, expected, panel);
    }
  });

  test('Escape closes an open disclosure first, but not one in a hidden section', async () => {
    await openSettingsFromMore(page);
    await page.click('#settingsReview');
    const rules = '#settingsReviewPanel details:has(#ruleToggles) > summary';
    await page.click(rules);
    await page.keyboard.press('Escape');
    const afterFirst = await page.evaluate(() => ({
      rulesOpen: document.querySelector('details:has(#ruleToggles)').open,
      dialogOpen: document.getElementById('preferencesDialog').open,
      focusIsSummary: document.activeElement.matches('details:has(#ruleToggles) > summary'),
    }));
    assert.deepEqual(afterFirst, { rulesOpen: false, dialogOpen: true, focusIsSummary: true });
    await page.click(rules);
    await page.click('#settingsAppearance');
    await page.keyboard.press('Escape');
    assert.deepEqual((await dialogState(page)).open, []);
  });
});

describe('the leave question and panel bookkeeping', () => {
  let page;
  beforeEach(async () => {
    if (page) await page.close();
    ({ page } = await openPage(env.context, env.server.url('/harness.html')));
    await page.evaluate(() => {
      window.answers = [];
      // Not awaited: the question stays open until the test answers it.
      window.ask = (message, variant) => {
        window.harness.chooseLeave(message, variant).then((c) => window.answers.push(c));
      };
    });
  });
  const answers = () => page.evaluate(() => window.answers.slice());

  const leaveTexts = () =>
    page.evaluate(() => ['leaveHeading', 'leaveMessage', 'leaveKeep', 'leaveSave', 'leaveDiscard'].map((id) => {
      const el = document.getElementById(id);
      return el.hidden ? null : el.textContent;
    }));

  for (const [button, choice] of [['leaveKeep', 'keep'], ['leaveSave', 'save'], ['leaveDiscard', 'discard']]) {
    test(`over an open panel, ${button} answers "${choice}" and focus goes back into the panel`, async () => {
      await page.evaluate(() => { window.harness.page.libraryReady = true; });
      await openSettingsFromMore(page);
      await page.focus('#fontSize');
      await page.evaluate(() => window.ask('Your latest changes have not been saved.'));
      assert.deepEqual(await dialogState(page), {
        open: ['preferencesDialog', 'leaveDialog'], shown: ['preferencesDialog', 'leaveDialog'], focus: 'leaveKeep',
      });
      assert.deepEqual(await leaveTexts(), [
        'Keep this writing?', 'Your latest changes have not been saved.', 'Keep working', 'Save to library', 'Discard unsaved changes',
      ]);
      await page.click(`#${button}`);
      assert.deepEqual(await answers(), [choice]);
      assert.deepEqual(await dialogState(page), { open: ['preferencesDialog'], shown: ['preferencesDialog'], focus: 'fontSize' });
    });
  }

  test('saving is not offered without a ready library; the preferences variant has its own texts', async () => {
    await page.evaluate(() => window.ask('m'));
    assert.equal((await leaveTexts())[3], null);
    await page.click('#leaveKeep');
    await page.evaluate(() => window.ask('Preferences message', 'preferences'));
    assert.deepEqual(await leaveTexts(), [
      'Preferences could not be saved', 'Preferences message', 'Keep working', 'Retry saving preferences', 'Exit without saving preferences',
    ]);
  });

  test('a second question answers "keep" at once and leaves the first one open', async () => {
    await page.evaluate(() => window.ask('first'));
    await page.evaluate(() => window.ask('second'));
    assert.deepEqual(await answers(), ['keep']);
    assert.equal((await leaveTexts())[1], 'first');
    await page.click('#leaveDiscard');
    assert.deepEqual(await answers(), ['keep', 'discard']);
  });

  test('Escape answers "keep", and so does a close the page did not make', async () => {
    await page.evaluate(() => window.ask('m'));
    await page.keyboard.press('Escape');
    await page.evaluate(() => window.ask('m'));
    await page.evaluate(() => document.getElementById('leaveDialog').close());
    await page.waitForFunction(() => window.answers.length === 2);
    assert.deepEqual(await answers(), ['keep', 'keep']);
    assert.equal(await page.evaluate(() => window.harness.leavePending()), false);
    assert.deepEqual((await dialogState(page)).shown, []);
  });

  test('Escape in a question over Settings answers it and leaves the disclosures behind it alone', async () => {
    await openSettingsFromMore(page);
    await page.click('#settingsReview');
    await page.click('#settingsReviewPanel details:has(#ruleToggles) > summary');
    await page.evaluate(() => window.ask('m'));
    await page.keyboard.press('Escape');
    assert.deepEqual(await answers(), ['keep']);
    assert.equal(await page.evaluate(() => document.querySelector('details:has(#ruleToggles)').open), true);
    assert.deepEqual((await dialogState(page)).open, ['preferencesDialog']);
  });

  test('a panel asked to open again keeps its first opener', async () => {
    await page.click('#openMetrics');
    await page.evaluate(() => window.harness.openPanel('metricsDialog'));
    await page.keyboard.press('Escape');
    assert.equal((await dialogState(page)).focus, 'openMetrics');
  });

  test('a guard keeps its dialog open through repeated Escape presses', async () => {
    await page.evaluate(() => {
      window.refusals = 0;
      window.harness.guardPanelClose('preferencesDialog', () => {
        if (window.refusals >= 3) return false;
        window.refusals += 1;
        return true;
      });
    });
    await openSettingsFromMore(page);
    for (let i = 0; i < 3; i += 1) await page.keyboard.press('Escape');
    assert.deepEqual((await dialogState(page)).open, ['preferencesDialog']);
    await page.click('#preferencesDialog [data-close]');
    assert.deepEqual((await dialogState(page)).open, []);
  });

  test('a panel closed by the web view itself is booked as closed', async () => {
    await page.click('#openMetrics');
    await page.evaluate(() => document.getElementById('metricsDialog').close());
    await page.waitForFunction(() => document.getElementById('metricsDialog').hidden);
    assert.equal((await dialogState(page)).focus, 'openMetrics');
  });

  test('closing a panel whose opener was hidden meanwhile focuses the Write button', async () => {
    await page.click('#openMetrics');
    await page.evaluate(() => {
      document.getElementById('openMetrics').hidden = true;
      window.harness.closePanel('metricsDialog');
    });
    assert.equal((await dialogState(page)).focus, 'viewWrite');
  });

  test('closing Settings empties the clear status', async () => {
    await openSettingsFromMore(page);
    await page.evaluate(() => {
      document.getElementById('clearStatus').textContent = 'Local data cleared.';
      window.harness.closePanel('preferencesDialog');
    });
    assert.equal(await page.evaluate(() => document.getElementById('clearStatus').textContent), '');
  });
});
