// Articles entering the page, by every road: start-up, switching, importing
// a working copy or a text file, restoring a backup. A record holding only
// the five required members opens like any other, and nothing of the
// article open before (its word lists above all) stays on screen or is
// saved into the new one. Inside the shell against its double, as a web
// page over real local storage.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { useBothModes } from './lib/both-modes.js';
import { openEmptyWebPage, openPage } from './lib/open-page.js';

const env = useBothModes();

const ready = (page) => page.waitForFunction(() => !document.querySelector('#editor').disabled && window.QuorvelWorkspace);
const saved = { value: { preferencesSaved: true, preferencesError: null } };
const TIMES = { createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-02-01T00:00:00.000Z' };
// The previous article: its word lists must not carry over.
const PREVIOUS = {
  id: 'article-prev', title: 'Previous', body: 'Previous text.', ...TIMES, updatedAt: '2026-03-01T00:00:00.000Z',
  modeId: 'clear', ruleOverrides: {}, ignoredRuleIds: [], ignoredTerms: ['alpha'], personalWords: ['Zuv'],
};
// Only the members every check asks for.
const BARE = { id: 'article-bare', title: 'Bare', body: 'Bare text.', ...TIMES };
const envelope = { app: 'quorvel-article', version: 1, article: BARE };
const backup = { app: 'quorvel-library', version: 2, exportedAt: TIMES.createdAt, articles: [BARE], settings: { prefs: {} } };

const jsonFile = (name, value) => ({ name, mimeType: 'application/json', buffer: Buffer.from(JSON.stringify(value)) });
const saves = (page) => page.evaluate(() => window.__shellDouble.calls.filter((c) => c.command === 'quorvel_library_save').map((c) => c.args.doc));
const shown = (page) => page.evaluate(() => ({
  title: document.querySelector('#docTitle').value,
  body: document.querySelector('#editor').value,
  ignoredTerms: document.querySelector('#ignoredTerms').value,
  personalWords: document.querySelector('#personalWords').value,
}));

// Ready, with the errors the page throws from now on in `page.errors`.
async function watched(page) {
  await ready(page);
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  return page;
}

async function hostPage(articles, answers = {}) {
  const { page } = await openPage(env.context, env.host.url(), {
    shell: {
      quorvel_load: { value: { doc: null, prefs: { workspace: { activeId: articles[0].id } }, recovered: false, needs_folder: false, location: '/lib' } },
      quorvel_library_load: { value: { articles, recovered: [] } },
      quorvel_library_save: saved,
      ...answers,
    },
  });
  return watched(page);
}

async function webPage(draft) {
  const page = await openEmptyWebPage(env.context, env.web.url(), ready);
  await page.evaluate((doc) => localStorage.setItem('quorvel.doc.v1', JSON.stringify(doc)), draft);
  await page.reload();
  page.on('dialog', (dialog) => dialog.accept());
  return watched(page);
}

async function openRow(page, title) {
  await page.locator('#openArticles').click();
  await page.waitForFunction(() => document.querySelector('#workspaceDialog').open);
  await page.locator(`#libraryList button[aria-label="Open ${title}"]`).click();
}

async function more(page, id) {
  await page.locator('#moreMenu > summary').click();
  await page.locator(`#${id}`).click();
}

const shows = (page, body) => page.waitForFunction((text) => document.querySelector('#editor').value === text
  && !document.querySelector('#editor').readOnly, body);

// Each road, from a page with PREVIOUS open, to the bare article open.
const ROADS = [
  ['start-up inside the shell', 'host', async () => hostPage([BARE, PREVIOUS])],
  ['switching inside the shell', 'host', async () => {
    const page = await hostPage([PREVIOUS, BARE]);
    await openRow(page, 'Bare');
    return page;
  }],
  ['a working copy inside the shell', 'host', async () => {
    const page = await hostPage([PREVIOUS]);
    await page.locator('#workingCopyPick').setInputFiles(jsonFile('Bare.quorvel.json', envelope));
    return page;
  }],
  ['a working copy inside the shell, switched away from and back to', 'host', async () => {
    const page = await hostPage([PREVIOUS]);
    await page.locator('#workingCopyPick').setInputFiles(jsonFile('Bare.quorvel.json', envelope));
    await page.waitForFunction(() => document.querySelector('#copyNote').textContent === 'Working copy imported as a separate article.');
    await openRow(page, 'Previous');
    await shows(page, PREVIOUS.body);
    await openRow(page, 'Bare');
    return page;
  }],
  ['a restored backup, then switching', 'host', async () => {
    const page = await hostPage([PREVIOUS]);
    await page.locator('#openArticles').click();
    await page.locator('.library-options > summary').click();
    await page.locator('#libraryPick').setInputFiles(jsonFile('quorvel-library.json', backup));
    await page.waitForFunction(() => !document.querySelector('#restoreChoices').hidden);
    await page.locator('#restoreConfirm').click();
    await page.waitForFunction(() => document.querySelector('#importStatus').textContent.startsWith('Import complete.'));
    await page.locator(`#libraryList button[aria-label="Open Bare"]`).click();
    return page;
  }],
  ['an imported text file inside the shell', 'host', async () => {
    const page = await hostPage([PREVIOUS], { quorvel_open_file: { value: { name: 'Bare.md', content: BARE.body } } });
    await more(page, 'btnOpen');
    return page;
  }],
  ['a working copy as a web page', 'web', async () => {
    const page = await webPage(PREVIOUS);
    await page.locator('#workingCopyPick').setInputFiles(jsonFile('Bare.quorvel.json', envelope));
    return page;
  }],
  ['a text file as a web page', 'web', async () => {
    const page = await webPage(PREVIOUS);
    await page.locator('#filePick').setInputFiles({ name: 'Bare.md', mimeType: 'text/markdown', buffer: Buffer.from(BARE.body) });
    return page;
  }],
  ['start-up as a web page', 'web', async () => webPage(BARE)],
];

describe('an article entering the page', () => {
  for (const [road, mode, enter] of ROADS) {
    test(`${road}: opens with empty word lists, keeps nothing of the article before and saves as itself`, async () => {
      const page = await enter();
      await shows(page, BARE.body);
      assert.deepEqual(await shown(page), { title: 'Bare', body: BARE.body, ignoredTerms: '', personalWords: '' });
      // The one draft of a web page is the article on screen.
      if (mode === 'web') {
        await page.waitForFunction((body) => JSON.parse(localStorage.getItem('quorvel.doc.v1')).body === body, BARE.body);
      }

      // The writer's own word goes into the article now open, alone.
      await page.evaluate(() => {
        const field = document.querySelector('#ignoredTerms');
        field.value = 'mine';
        field.dispatchEvent(new Event('input'));
      });
      if (mode === 'host') {
        await page.waitForFunction(() => window.__shellDouble.calls.some((c) => c.command === 'quorvel_library_save'
          && c.args.doc.ignoredTerms.includes('mine')));
        const stored = (await saves(page)).filter((doc) => doc.ignoredTerms.includes('mine'));
        assert.deepEqual(stored.map((doc) => [doc.body, doc.ignoredTerms, doc.personalWords]), [[BARE.body, ['mine'], []]]);
      } else {
        await page.waitForFunction(() => (JSON.parse(localStorage.getItem('quorvel.doc.v1')).ignoredTerms || []).includes('mine'));
        const draft = await page.evaluate(() => JSON.parse(localStorage.getItem('quorvel.doc.v1')));
        assert.deepEqual([draft.body, draft.ignoredTerms, draft.personalWords], [BARE.body, ['mine'], []]);
      }
      assert.equal(await page.locator('#statusSave').textContent(), 'Saved');
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});

const notice = (page) => page.locator('#copyNote').textContent();
const noticeIs = (page, text) => page.waitForFunction((t) => document.querySelector('#copyNote').textContent === t, text);

describe('the notice line when another article opens', () => {
  // What leaves a notice about the article open now, then the road to another.
  const MAKERS = [
    ['Article copied.', (page) => more(page, 'btnCopy')],
    ['Working copy imported as a separate article.', (page) => page.locator('#workingCopyPick')
      .setInputFiles(jsonFile('Other.quorvel.json', { ...envelope, article: { ...BARE, title: 'Other' } }))],
  ];
  // Switching opens Bare from Previous, and Previous from anything else.
  const ROADS_ON = [
    ['switching', async (page) => {
      const from = await page.locator('#docTitle').inputValue();
      await openRow(page, from === 'Previous' ? 'Bare' : 'Previous');
      return from === 'Previous' ? BARE.body : PREVIOUS.body;
    }],
    ['a new article', async (page) => {
      await more(page, 'btnNew');
      return '';
    }],
  ];
  for (const [made, make] of MAKERS) {
    for (const [road, go] of ROADS_ON) {
      test(`"${made}" goes on ${road}`, async () => {
        const page = await hostPage([PREVIOUS, BARE], { quorvel_copy: { value: null } });
        await make(page);
        await noticeIs(page, made);
        await shows(page, await go(page));
        assert.equal(await notice(page), '');
        await page.close();
      });
    }
  }

  test('a storage notice stays on switching', async () => {
    const prefsLost = { value: { preferencesSaved: false, preferencesError: 'denied' } };
    const page = await hostPage([PREVIOUS, BARE], { quorvel_library_save: prefsLost });
    await page.locator('#editor').fill('Previous text, changed.');
    await noticeIs(page, 'Your article was saved, but preferences could not be saved.');
    await openRow(page, 'Bare');
    await shows(page, BARE.body);
    assert.equal(await notice(page), 'Your article was saved, but preferences could not be saved.');
    await page.close();
  });
});

describe('a file the page cannot read as UTF-8 text, or as JSON where JSON is due', () => {
  const latin1 = (text) => Buffer.from(text, 'latin1');
  const PNG = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52]);
  const wrapped = latin1(JSON.stringify({ ...envelope, article: { ...BARE, body: 'café' } }));
  const READ_ARTICLE = 'Could not read that article. Current writing was kept.';
  const READ_COPY = 'Working copy could not be read. Nothing changed.';
  const CASES = [
    // what, mode, picker, file name and bytes, the line that tells, its text
    ['a Latin-1 text file imported', 'web', 'filePick', 'notes.txt', latin1('caf\xe9'), 'copyNote', READ_ARTICLE],
    ['a picture imported', 'web', 'filePick', 'picture.md', PNG, 'copyNote', READ_ARTICLE],
    ['a Latin-1 working copy', 'web', 'workingCopyPick', 'Bare.quorvel.json', wrapped, 'copyNote', READ_COPY],
    ['a Latin-1 working copy', 'host', 'workingCopyPick', 'Bare.quorvel.json', wrapped, 'copyNote', READ_COPY],
    ['a working copy cut short', 'host', 'workingCopyPick', 'Bare.quorvel.json', Buffer.from('{"app": "quorvel-article",'), 'copyNote', READ_COPY],
    ['a Latin-1 settings file', 'web', 'settingsPick', 'quorvel-settings.json', latin1('{"app":"quorvel","prefs":{"theme":"d\xe9"}}'), 'copyNote', 'Could not read that file — nothing changed.'],
    ['a Latin-1 library backup', 'host', 'libraryPick', 'quorvel-library.json', latin1(JSON.stringify(backup).replace('Bare text.', 'B\xe9')), 'importStatus', 'Could not read the backup. Nothing changed.'],
    ['a library backup that is not JSON', 'host', 'libraryPick', 'quorvel-library.json', Buffer.from('<b>not json</b>'), 'importStatus', 'Could not read this backup. Nothing changed.'],
  ];
  for (const [what, mode, picker, name, bytes, line, message] of CASES) {
    test(`${what} (${mode}) is refused and changes nothing`, async () => {
      const page = mode === 'host' ? await hostPage([PREVIOUS]) : await webPage(PREVIOUS);
      await page.locator(`#${picker}`).setInputFiles({ name, mimeType: 'application/octet-stream', buffer: bytes });
      await page.waitForFunction(([id, text]) => document.getElementById(id).textContent === text, [line, message]);
      assert.deepEqual(await shown(page), { title: 'Previous', body: PREVIOUS.body, ignoredTerms: 'alpha', personalWords: 'Zuv' });
      if (mode === 'host') assert.deepEqual(await saves(page), []);
      else assert.deepEqual(await page.evaluate(() => JSON.parse(localStorage.getItem('quorvel.doc.v1'))), PREVIOUS);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});
