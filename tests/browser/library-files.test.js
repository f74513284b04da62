// The library backup and its restore, the settings file and the working copy
// in the built page: inside the shell against its double (the host's save
// dialog, the library saves) and as a web page over real local storage.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { describe, test } from 'node:test';
import { useBothModes } from './lib/both-modes.js';
import { openEmptyWebPage, openPage } from './lib/open-page.js';

const env = useBothModes();

const ready = (page) => page.waitForFunction(() => !document.querySelector('#editor').disabled && window.QuorvelWorkspace);
const saved = { value: { preferencesSaved: true, preferencesError: null } };
const text = (page, selector) => page.locator(selector).textContent();
const article = (id, title, body, extra = {}) => ({
  id, title, body, createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-02-01T00:00:00.000Z', modeId: 'clear',
  ruleOverrides: {}, ignoredRuleIds: [], ignoredTerms: [], personalWords: [], ...extra,
});
const NOTE = { id: 'note-1', createdAt: '2026-01-05T09:30:00.000Z', updatedAt: '2026-01-05T09:45:00.000Z', text: 'Check the dates', anchor: null };
const LIBRARY = [
  article('article-a', 'Alpha', 'Alpha text.', {
    editorial: { version: 1, nextStep: 'Tighten.', anchorBody: 'Alpha text.', notes: [NOTE], cuts: [], keeps: [], preserves: [], checkpoints: [], alternative: null },
  }),
  article('article-b', 'Beta', 'Beta text.', { trashedAt: '2026-03-01T00:00:00.000Z' }),
  article('article-c', 'Gamma', 'Gamma text.'),
];
const calls = (page, command) => page.evaluate((c) => window.__shellDouble.calls.filter((x) => x.command === c).map((x) => x.args), command);
const waitFor = (page, selector, expected) => page.waitForFunction(([s, t]) => document.querySelector(s).textContent === t, [selector, expected]);

async function hostPage({ articles = LIBRARY, prefs = { theme: 'light', review: 'write' }, answers = {} } = {}) {
  const { page } = await openPage(env.context, env.host.url(), {
    shell: {
      quorvel_load: { value: { doc: null, prefs, recovered: false, needs_folder: false, location: '/lib' } },
      quorvel_library_load: { value: { articles, recovered: [] } },
      quorvel_library_save: saved,
      ...answers,
    },
  });
  await ready(page);
  return page;
}

async function libraryOptions(page) {
  await page.locator('#openArticles').click();
  await page.waitForFunction(() => document.querySelector('#workspaceDialog').open);
  await page.locator('.library-options > summary').click();
}

const file = (name, content) => ({ name, mimeType: 'application/json', buffer: Buffer.from(typeof content === 'string' ? content : JSON.stringify(content, null, 2)) });

async function chooseBackup(page, content) {
  await page.locator('#libraryPick').setInputFiles(file('quorvel-library.json', content));
}

async function settingsSection(page) {
  await page.locator('#moreMenu > summary').click();
  await page.locator('#openPreferences').click();
  await page.locator('#settingsLibrary').click();
}

async function more(page, id, sub = false) {
  await page.locator('#moreMenu > summary').click();
  if (sub) await page.locator('#dlMenu > summary').click();
  await page.locator(`#${id}`).click();
}

describe('library backup and restore (inside the shell)', () => {
  test('the backup holds every article and the stored preferences; restoring it copies or skips existing ids', async () => {
    const page = await hostPage({ answers: { quorvel_save_as: [{ value: true }, { value: false }] } });
    await libraryOptions(page);
    await page.locator('#libraryBackup').click();
    await waitFor(page, '#libraryStatus', 'Library backup saved, including trash and settings.');
    const [{ name, content }] = await calls(page, 'quorvel_save_as');
    assert.equal(name, 'quorvel-library.json');
    const backup = JSON.parse(content);
    assert.deepEqual(Object.keys(backup), ['app', 'version', 'exportedAt', 'articles', 'settings']);
    assert.deepEqual(backup.articles.map((a) => [a.id, a.trashedAt ?? null]), [['article-a', null], ['article-b', '2026-03-01T00:00:00.000Z'], ['article-c', null]]);
    assert.deepEqual(backup.articles[0].editorial.notes, [NOTE]);
    assert.equal(backup.settings.prefs.theme, 'light');
    assert.equal(Object.hasOwn(backup.settings.prefs, 'activeProfile'), false);
    await page.locator('#libraryBackup').click();
    await waitFor(page, '#libraryStatus', 'Backup cancelled.');

    // One new article beside the three that exist already.
    backup.articles.push(article('article-new', 'Delta', 'Delta text.'));
    await chooseBackup(page, backup);
    await waitFor(page, '#restoreSummary', '4 articles, including trash. 3 existing IDs. Settings are included; choose whether to restore them.');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'restoreConflict');
    await page.locator('#restoreConflict').selectOption('skip');
    await page.locator('#restoreConfirm').click();
    await waitFor(page, '#importStatus', 'Import complete. 1 articles imported; 3 skipped. Current preferences retained.');
    assert.equal(await page.locator('#restoreChoices').isVisible(), false);
    assert.deepEqual((await calls(page, 'quorvel_library_save')).map((c) => c.doc.id), ['article-new']);

    await chooseBackup(page, backup);
    await page.waitForFunction(() => !document.querySelector('#restoreChoices').hidden);
    await page.locator('#restoreConflict').selectOption('copy');
    await page.locator('#restoreConfirm').click();
    await waitFor(page, '#importStatus', 'Import complete. 4 articles imported; 0 skipped. Current preferences retained.');
    const copies = (await calls(page, 'quorvel_library_save')).slice(1).map((c) => c.doc);
    assert.equal(new Set(copies.map((c) => c.id)).size, 4);
    assert.ok(copies.every((c) => !LIBRARY.some((a) => a.id === c.id)), 'every copy has a new id');
    assert.equal(copies.find((c) => c.title === 'Beta').trashedAt, undefined, 'a copy leaves the trash');
    assert.deepEqual(copies.find((c) => c.title === 'Alpha').editorial.notes, [NOTE]);
    assert.equal(await page.locator('#libraryList button[data-action="open"]').count(), 7);
    assert.equal(await page.locator('#editor').inputValue(), 'Alpha text.', 'the open article stays');
    await page.close();
  });

  test('restoring the writing preferences keeps the session and the review settings and shows the restored view', async () => {
    const page = await hostPage();
    await libraryOptions(page);
    const backup = { app: 'quorvel-library', version: 1, articles: [], settings: { prefs: { theme: 'dark', review: 'review', privateSession: true, activeProfile: 'essay' } } };
    await chooseBackup(page, backup);
    await page.waitForFunction(() => !document.querySelector('#restoreChoices').hidden);
    await page.locator('#restoreSettings').check();
    await page.locator('#restoreConfirm').click();
    await waitFor(page, '#importStatus', 'Import complete. 0 articles imported; 0 skipped. Writing preferences restored.');
    const written = (await calls(page, 'quorvel_save_prefs')).at(-1).prefs;
    assert.deepEqual([written.theme, written.review, written.privateSession], ['dark', 'review', false]);
    assert.deepEqual(await page.evaluate(() => [document.body.dataset.theme, document.body.dataset.review]), ['dark', 'review']);
    assert.equal(await page.locator('#profileSel').inputValue(), 'clear');
    await page.close();
  });

  test('refused and unreadable backups say why as text; Cancel drops the backup and closing the dialog clears the status', async () => {
    const page = await hostPage();
    await libraryOptions(page);
    await chooseBackup(page, '<b>not json</b>');
    // The parser's own words are not the writer's business.
    await page.waitForFunction(() => document.querySelector('#importStatus').textContent !== '');
    assert.equal(await text(page, '#importStatus'), 'Could not read this backup. Nothing changed.');
    assert.equal(await page.locator('#importStatus b').count(), 0);
    await chooseBackup(page, { app: 'quorvel-library', version: 2, articles: [article('article-x', 'X', 'x', { trashedAt: 0 })] });
    await waitFor(page, '#importStatus', 'Backup contains an invalid or duplicate article. Nothing was imported.');
    await chooseBackup(page, { app: 'quorvel-library', version: 2, articles: [] });
    await page.waitForFunction(() => !document.querySelector('#restoreChoices').hidden);
    await page.locator('#restoreCancel').click();
    assert.equal(await page.locator('#restoreChoices').isVisible(), false);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'libraryRestore');
    await page.locator('#restoreConfirm').evaluate((b) => b.click());
    assert.equal((await calls(page, 'quorvel_library_save')).length, 0);
    await page.locator('#workspaceDialog button[data-close]').click();
    assert.equal(await text(page, '#importStatus'), '');
    await page.close();
  });
});

describe('the settings file', () => {
  test('inside the shell the host\'s answer is read the other way round from the backup: only false is a cancel', async () => {
    const page = await hostPage({ answers: { quorvel_save_as: [{ value: false }, { value: null }, { error: 'unsupported path' }] } });
    await settingsSection(page);
    await page.locator('#btnExportSettings').click();
    await waitFor(page, '#copyNote', 'Settings export cancelled.');
    await page.locator('#btnExportSettings').click();
    await waitFor(page, '#copyNote', 'Saved quorvel-settings.json. Move it to your other device yourself and Import there.');
    const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#btnExportSettings').click()]);
    assert.equal(download.suggestedFilename(), 'quorvel-settings.json');
    const exported = JSON.parse(readFileSync(await download.path(), 'utf8'));
    assert.deepEqual(exported, JSON.parse((await calls(page, 'quorvel_save_as'))[0].content));
    assert.deepEqual(Object.keys(exported), ['app', 'version', 'prefs', 'reviewSettings', 'ruleOverrides', 'ignoredTerms', 'personalWords', 'ignoredRuleIds']);
    assert.equal(await text(page, '#copyNote'), 'Downloaded quorvel-settings.json. Move it to your other device yourself and Import there.');
    await page.close();
  });

  test('inside the shell the notice names the settings file the dialog wrote', async () => {
    const page = await hostPage({ answers: { quorvel_save_as: { value: 'laptop settings.json' } } });
    await settingsSection(page);
    await page.locator('#btnExportSettings').click();
    await waitFor(page, '#copyNote', 'Saved laptop settings.json. Move it to your other device yourself and Import there.');
    await page.close();
  });

  test('an exported file imports into another article: preferences, review settings and word lists, saved with it', async () => {
    const page = await openEmptyWebPage(env.context, env.web.url(), ready);
    await page.locator('#editor').fill('A body.');
    const settings = {
      app: 'quorvel', version: 2, prefs: { theme: 'dark', review: 'review', privateSession: true, fontSize: 20 },
      reviewSettings: { activeProfile: 'essay', profiles: {}, spelling: false, grammar: true, proofreadingDialect: 'british', includeQuotes: false },
      ignoredTerms: ['kubectl', 'onboarding'], ignoredRuleIds: ['passive', 'passive'],
    };
    await settingsSection(page);
    await page.locator('#settingsPick').setInputFiles(file('quorvel-settings.json', settings));
    await waitFor(page, '#copyNote', 'Settings imported for this article.');
    assert.deepEqual(await page.evaluate(() => [document.body.dataset.theme, document.body.dataset.review,
      document.querySelector('#fontSize').value, document.querySelector('#ignoredTerms').value,
      document.querySelector('#profileSel').value, document.querySelector('#optPrivate').checked]),
    ['dark', 'review', '20', 'kubectl, onboarding', 'essay', false]);
    // The article is saved with its new settings 800 ms later.
    await page.waitForFunction(() => JSON.parse(localStorage.getItem('quorvel.doc.v1') || '{}').ignoredTerms?.length === 2);
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('quorvel.doc.v1')));
    assert.deepEqual([stored.ignoredRuleIds, stored.reviewSettings.proofreadingDialect], [['passive'], 'british']);

    for (const refused of ['not json', { app: 'quorvel' }, { ...settings, app: 'other' }, { ...settings, personalWords: [1] }]) {
      await page.evaluate(() => { document.querySelector('#copyNote').textContent = ''; });
      await page.locator('#settingsPick').setInputFiles(file('bad.json', refused));
      await waitFor(page, '#copyNote', 'That settings file could not be imported — nothing changed.');
    }
    assert.equal(await page.evaluate(() => document.body.dataset.theme), 'dark');
    await page.close();
  });
});

describe('the working copy', () => {
  test('as a web page: exported, then imported after the replace question; Cancel keeps the draft', async () => {
    const page = await openEmptyWebPage(env.context, env.web.url(), ready);
    await page.locator('#docTitle').fill('Field: notes/1');
    await page.locator('#editor').fill('Working text.');
    const [download] = await Promise.all([page.waitForEvent('download'), more(page, 'exportWorkingCopy', true)]);
    assert.equal(download.suggestedFilename(), 'Field_ notes_1.quorvel.json');
    const copy = readFileSync(await download.path(), 'utf8');
    assert.equal(JSON.parse(copy).app, 'quorvel-article');
    assert.equal(await text(page, '#copyNote'), 'Complete working copy export includes private notes, cuts, checkpoints, and alternatives.');
    const firstId = await page.evaluate(() => JSON.parse(localStorage.getItem('quorvel.doc.v1') || 'null')?.id);

    await page.locator('#editor').fill('Changed after the export.');
    const answers = ['dismiss', 'accept'];
    page.on('dialog', (dialog) => dialog[answers.shift()]());
    await page.locator('#workingCopyPick').setInputFiles(file('copy.quorvel.json', copy));
    for (const end = Date.now() + 30000; answers.length === 2 && Date.now() < end;) await new Promise((r) => setTimeout(r, 10));
    await page.evaluate(() => 0); // the dismissed question's handler has returned
    assert.equal(await page.locator('#editor').inputValue(), 'Changed after the export.');
    await page.locator('#workingCopyPick').setInputFiles(file('copy.quorvel.json', copy));
    await waitFor(page, '#copyNote', 'Working copy imported as a separate article.');
    assert.deepEqual([await page.locator('#docTitle').inputValue(), await page.locator('#editor').inputValue()], ['Field: notes/1', 'Working text.']);
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('quorvel.doc.v1')));
    assert.equal(stored.body, 'Working text.');
    assert.notEqual(stored.id, firstId);
    assert.equal(await page.evaluate(() => JSON.parse(localStorage.getItem('quorvel.backup.v1a')).body), 'Changed after the export.');
    await page.close();
  });

  test('exported while its material is unreadable, the file is a recovery file that the import refuses', async () => {
    const page = await openEmptyWebPage(env.context, env.web.url(), ready);
    const broken = article('article-broken', 'Broken', 'Kept text.', { editorial: { version: 1, notes: [{ id: 'n' }] } });
    await page.evaluate((doc) => localStorage.setItem('quorvel.doc.v1', JSON.stringify(doc)), broken);
    await page.reload();
    await ready(page);
    const [download] = await Promise.all([page.waitForEvent('download'), more(page, 'exportWorkingCopy', true)]);
    const recovery = JSON.parse(readFileSync(await download.path(), 'utf8'));
    assert.deepEqual(Object.keys(recovery), ['app', 'version', 'reason', 'article', 'originalArticle']);
    assert.equal(recovery.app, 'quorvel-article-recovery');
    assert.equal(recovery.originalArticle.body, 'Kept text.');
    await page.locator('#workingCopyPick').setInputFiles(file('Broken.quorvel.json', recovery));
    await waitFor(page, '#copyNote', 'Not a supported quorvel working copy. Nothing changed.');
    assert.equal(await page.locator('#editor').inputValue(), 'Kept text.');
    await page.close();
  });

  test('inside the shell: the banner exports the open article while the library is unavailable; an import is stored first', async () => {
    const page = await hostPage({ answers: { quorvel_library_load: { error: 'Configured library is unreadable: denied' }, quorvel_save_as: { value: true } } });
    await page.waitForFunction(() => !document.querySelector('#libraryRecovery').hidden);
    await page.locator('#editor').fill('Unsaved words.');
    await page.locator('#exportUnavailableArticle').click();
    await page.waitForFunction(() => document.querySelector('#copyNote').textContent.startsWith('Complete working copy export includes'));
    const [{ name, content }] = await calls(page, 'quorvel_save_as');
    assert.equal(name, 'Untitled.quorvel.json');
    assert.equal(JSON.parse(content).article.body, 'Unsaved words.');
    await page.close();

    const host = await hostPage();
    await host.locator('#workingCopyPick').setInputFiles(file('a.quorvel.json', { app: 'quorvel-article', version: 1, article: LIBRARY[1] }));
    await waitFor(host, '#copyNote', 'Working copy imported as a separate article.');
    const [stored] = await calls(host, 'quorvel_library_save');
    assert.notEqual(stored.doc.id, 'article-b');
    assert.equal(stored.doc.trashedAt, undefined);
    assert.deepEqual([await host.locator('#editor').inputValue(), await text(host, '#statusSave')], ['Beta text.', 'Saved']);
    await host.close();
  });
});
