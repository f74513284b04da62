// The Settings controls in the built page (web mode) and the start-up cases
// that tell the writer something: a recovered library and a failing step.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { useBothModes } from './lib/both-modes.js';
import { openEmptyWebPage, openPage } from './lib/open-page.js';

const env = useBothModes();

const ready = (page) => page.waitForFunction(() => !document.querySelector('#editor').disabled);

async function settingsPage() {
  const page = await openEmptyWebPage(env.context, env.web.url(), ready);
  await page.locator('#moreMenu > summary').click();
  await page.locator('#openPreferences').click();
  await page.locator('#settingsReview').click();
  return page;
}

async function setField(page, id, value) {
  await page.locator(`#${id}`).fill(value);
  await page.locator(`#${id}`).dispatchEvent('change');
}

describe('Settings controls', () => {
  test('thresholds keep their order and count as overrides; rule switches store all nine rules', async () => {
    const page = await settingsPage();
    await page.locator('#advancedReview > summary').click();
    await setField(page, 'yellowWords', '45');
    assert.equal(await page.locator('#preferencesStatus').textContent(), 'Thresholds must stay in order (long ≤ very long; high ≤ very high).');
    assert.equal(await page.locator('#preferencesStatus').getAttribute('data-failed'), 'true');
    assert.equal(await page.locator('#yellowWords').inputValue(), '25');
    await setField(page, 'targetGrade', '0');
    assert.equal(await page.locator('#preferencesStatus').textContent(), 'Enter a value between 1 and 35.');
    await setField(page, 'yellowWords', '40');
    assert.equal(await page.locator('#customNote').textContent(), 'Customized (1 override).');
    await page.locator('#ruleToggles').evaluate((box) => { box.closest('details').open = true; });
    const hedge = page.locator('select[aria-label="Hedge handling"]');
    assert.equal(await hedge.inputValue(), 'note');
    await page.locator('select[aria-label="Adverb (-ly) notes"]').selectOption('off');
    assert.equal(await page.locator('#customNote').textContent(), 'Customized (2 overrides).');
    // The article keeps the customisation once its save ran.
    await page.waitForFunction(() => {
      const doc = JSON.parse(localStorage.getItem('quorvel.doc.v1') || 'null');
      return doc && doc.reviewSettings && doc.reviewSettings.profiles.clear.rules;
    });
    const saved = await page.evaluate(() => JSON.parse(localStorage.getItem('quorvel.doc.v1')).reviewSettings.profiles.clear);
    assert.equal(Object.keys(saved.rules).length, 9);
    assert.equal(saved.rules.adverb, false);
    assert.equal(saved.yellowWords, 40);
    await page.locator('#btnResetMode').click();
    assert.equal(await page.locator('#customNote').textContent(), '');
    await page.close();
  });

  test('a refused value stays on the status line while an earlier save answers, until its field changes again', async () => {
    const page = await settingsPage();
    await page.locator('#advancedReview > summary').click();
    const status = () => page.locator('#preferencesStatus').evaluate((line) => [line.textContent, line.dataset.failed]);
    // A text size change asks for a preference save 200 ms later.
    await page.locator('#settingsAppearance').click();
    await page.locator('#fontSize').fill('18');
    await page.locator('#settingsReview').click();
    await setField(page, 'targetGrade', '99');
    assert.deepEqual(await status(), ['Enter a value between 1 and 35.', 'true']);
    await page.waitForFunction(() => JSON.parse(localStorage.getItem('quorvel.prefs.v1') || '{}').fontSize === 18);
    await page.waitForTimeout(100);
    assert.deepEqual(await status(), ['Enter a value between 1 and 35.', 'true']);
    await setField(page, 'targetGrade', '9');
    assert.deepEqual(await status(), ['Changes save automatically on this device.', 'false']);
    await page.close();
  });

  test('word lists keep the first 300 distinct words; a sample suggests voice words', async () => {
    const page = await settingsPage();
    await page.locator('#personalWords').evaluate((field) => { field.closest('details').open = true; });
    const words = Array.from({ length: 305 }, (_, i) => `word${i}`).join(', ');
    await setField(page, 'personalWords', `Alpha, alpha, ${words}`);
    assert.equal(await page.locator('#preferencesStatus').textContent(), 'Kept the first 300 voice words for this article.');
    await setField(page, 'personalWords', 'Alpha, alpha, ALPHA');
    assert.equal(await page.locator('#personalWords').inputValue(), 'Alpha');
    await page.locator('#advancedReview > summary').click();
    await page.locator('#learnSample').evaluate((area) => { area.closest('details').open = true; });
    await page.locator('#learnSample').fill('Apples and apples. Pears, apples and pears!');
    await page.locator('#btnLearnSample').click();
    assert.match(await page.locator('#learnSuggestions').textContent(), /My voice words: apples, pears.*\(4 words\)/);
    await page.locator('#learnSuggestions button').click();
    assert.equal(await page.locator('#personalWords').inputValue(), 'Alpha, apples, pears');
    assert.equal(await page.locator('#learnSuggestions').textContent(), 'Selected sample suggestions applied.');
    await page.close();
  });

  test('appearance is applied at once and stored without the review settings', async () => {
    const page = await settingsPage();
    await page.locator('#settingsAppearance').click();
    await page.locator('#themeSel').selectOption('dark');
    await page.locator('#lineHeight').selectOption('2.1');
    assert.equal(await page.evaluate(() => document.body.dataset.theme), 'dark');
    assert.equal(await page.evaluate(() => document.documentElement.style.getPropertyValue('--ed-lh')), '2.1');
    await page.waitForFunction(() => document.querySelector('#preferencesStatus').textContent === 'Settings saved on this device.');
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('quorvel.prefs.v1')));
    assert.equal(stored.theme, 'dark');
    assert.equal(stored.lineHeight, 2.1);
    assert.equal(Object.hasOwn(stored, 'profiles'), false);
    await page.close();
  });
});

describe('start-up notices (host mode)', () => {
  const start = { doc: null, prefs: null, recovered: false, needs_folder: false, location: '/lib' };
  const article = { id: 'article-r', title: 'R', body: 'Recovered text.', createdAt: 'a', updatedAt: 'b' };

  test('a library read from a backup says so and writes the article again', async () => {
    const { page } = await openPage(env.context, env.host.url(), {
      shell: { quorvel_load: { value: start }, quorvel_library_load: { value: { articles: [article], recovered: ['article-r'] } } },
    });
    await ready(page);
    assert.equal(await page.locator('#statusSave').textContent(), 'Recovered from backup');
    assert.equal(await page.locator('#copyNote').textContent(),
      'Recovered your draft from a local backup — the main save was unreadable. Download a copy to be safe.');
    await page.waitForFunction(() => window.__shellDouble.calls.some((c) => c.command === 'quorvel_library_save'));
    const saved = await page.evaluate(() => window.__shellDouble.calls.find((c) => c.command === 'quorvel_library_save').args.doc);
    assert.equal(saved.body, 'Recovered text.');
    assert.equal(saved.id, 'article-r');
    await page.close();
  });

  test('an article whose working material is unreadable starts blocked, with the notice its start showed', async () => {
    const blocked = { ...article, id: 'article-b', editorial: { version: 2 } };
    const { page } = await openPage(env.context, env.host.url(), {
      shell: { quorvel_load: { value: start }, quorvel_library_load: { value: { articles: [blocked], recovered: [] } } },
    });
    await ready(page);
    assert.match(await page.locator('#statusSave').textContent(), /^Saving blocked — export the complete working copy\. ./);
    assert.match(await page.locator('#copyNote').textContent(),
      /^Editorial material could not be read\. Saving is blocked; export the complete working copy\. ./);
    await page.close();
  });

  test('a failing step still fills the editor and runs the rest, with one notice', async () => {
    const page = await env.context.newPage();
    // Applying the preferences fails: the text size property is refused.
    await page.addInitScript(() => {
      const setProperty = CSSStyleDeclaration.prototype.setProperty;
      CSSStyleDeclaration.prototype.setProperty = function refuse(name, ...rest) {
        if (name === '--ed-font') throw new Error('refused');
        return setProperty.call(this, name, ...rest);
      };
    });
    await page.goto(env.host.url());
    await page.waitForFunction(() => document.querySelector('#copyNote').textContent !== '');
    assert.equal(await page.locator('#copyNote').textContent(),
      'Some preferences or controls could not be initialized. Keyboard shortcuts remain available.');
    assert.equal(await page.locator('#editor').isDisabled(), false);
    assert.equal(await page.locator('#statusSave').textContent(), 'Ready');
    assert.equal(await page.locator('#profileSel').inputValue(), 'clear');
    await page.close();
  });
});

describe('a control missing from the markup (web mode)', () => {
  const draft = { id: 'article-kept', title: 'Kept', body: 'Kept words.', createdAt: 'a', updatedAt: 'b' };
  // Controls wired early, in the middle and late in the start.
  for (const id of ['formatBold', 'findClose', 'btnPrint']) {
    test(`without ${id} the stored draft still opens, the notice names it and typing saves that draft`, async () => {
      const page = await openEmptyWebPage(env.context, env.web.url(), ready);
      await page.evaluate((doc) => localStorage.setItem('quorvel.doc.v1', JSON.stringify(doc)), draft);
      await page.addInitScript((missing) => {
        new MutationObserver(() => document.getElementById(missing)?.remove())
          .observe(document, { childList: true, subtree: true });
      }, id);
      await page.reload();
      await page.waitForFunction(() => document.querySelector('#copyNote').textContent !== '');
      assert.equal(await page.evaluate((missing) => document.getElementById(missing), id), null);
      assert.equal(await page.locator('#copyNote').textContent(),
        `Some preferences or controls could not be initialized. Keyboard shortcuts remain available. Not set up: ${id}.`);
      assert.equal(await page.locator('#editor').inputValue(), 'Kept words.');
      await page.locator('#editor').press('End');
      await page.keyboard.type(' More.');
      await page.waitForFunction(() => JSON.parse(localStorage.getItem('quorvel.doc.v1')).body === 'Kept words. More.');
      assert.equal(await page.evaluate(() => JSON.parse(localStorage.getItem('quorvel.doc.v1')).id), 'article-kept');
      await page.close();
    });
  }

  test('without formatBold the More menu\'s other controls still act', async () => {
    const page = await openEmptyWebPage(env.context, env.web.url(), ready);
    await page.evaluate((doc) => localStorage.setItem('quorvel.doc.v1', JSON.stringify(doc)), draft);
    await page.addInitScript(() => {
      new MutationObserver(() => document.getElementById('formatBold')?.remove())
        .observe(document, { childList: true, subtree: true });
    });
    await page.reload();
    await page.waitForFunction(() => document.querySelector('#copyNote').textContent !== '');
    await page.evaluate(() => document.getElementById('editor').setSelectionRange(0, 4));
    await page.click('#moreMenu > summary');
    await page.evaluate(() => { document.querySelector('#moreMenu .more-sub:not(#dlMenu)').open = true; });
    await page.click('#formatItalic');
    assert.equal(await page.locator('#editor').inputValue(), '*Kept* words.');
    assert.equal(await page.evaluate(() => document.getElementById('moreMenu').open), false);
    await page.click('#moreMenu > summary');
    await page.click('#openPreferences');
    assert.equal(await page.locator('#preferencesDialog').isVisible(), true);
    await page.close();
  });
});
