// The More menu's New article, Import article and Try a sample in the built
// page: inside the shell (against its double) and as a web page over real
// local storage, where replacing the one draft asks first.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { useBothModes } from './lib/both-modes.js';
import { openEmptyWebPage, openPage } from './lib/open-page.js';

const env = useBothModes();

const ready = (page) => page.waitForFunction(() => !document.querySelector('#editor').disabled && window.QuorvelWorkspace);
const saved = { value: { preferencesSaved: true, preferencesError: null } };
const startState = { doc: null, prefs: { autosave: true }, recovered: false, needs_folder: false, location: '/lib' };
const alpha = {
  id: 'article-a', title: 'Alpha', body: 'Alpha text.', createdAt: '2026-01-01T00:00:00.000Z',
  updatedAt: '2026-02-01T00:00:00.000Z', modeId: 'clear', ruleOverrides: {}, ignoredRuleIds: [], ignoredTerms: [], personalWords: [],
};

async function hostPage(openFile) {
  const { page } = await openPage(env.context, env.host.url(), {
    shell: {
      quorvel_load: { value: startState },
      quorvel_library_load: { value: { articles: [alpha], recovered: [] } },
      quorvel_library_save: saved,
      quorvel_open_file: openFile,
    },
  });
  await ready(page);
  return page;
}

const saves = (page) => page.evaluate(() => window.__shellDouble.calls.filter((c) => c.command === 'quorvel_library_save').map((c) => c.args.doc));
const invoked = (page, command) => page.evaluate((c) => window.__shellDouble.calls.filter((x) => x.command === c).length, command);
const storedDraft = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('quorvel.doc.v1')));

async function more(page, id) {
  await page.locator('#moreMenu > summary').click();
  await page.locator(`#${id}`).click();
}

describe('inside the shell', () => {
  test('an imported file becomes a stored article: title from the name, one byte-order mark off, CR LF kept', async () => {
    const page = await hostPage({ value: { name: 'Field Notes.MD', content: '\uFEFFFirst line.\r\nSecond line.' } });
    await more(page, 'btnOpen');
    assert.equal(await page.locator('#moreMenu').getAttribute('open'), null);
    await page.waitForFunction(() => document.querySelector('#docTitle').value === 'Field Notes');
    const [stored] = await saves(page);
    assert.deepEqual([stored.title, stored.body], ['Field Notes', 'First line.\r\nSecond line.']);
    assert.equal(await page.locator('#editor').inputValue(), 'First line.\nSecond line.');
    assert.equal(await page.locator('#statusSave').textContent(), 'Saved');
    await page.locator('#openArticles').click();
    assert.equal(await page.locator('#libraryList button[data-action="open"]').count(), 2);
    await page.close();
  });

  test('a cancelled dialog changes nothing and says nothing; a failed one keeps the writing and says so', async () => {
    const page = await hostPage([{ value: null }, { error: 'stream did not contain valid UTF-8' }]);
    await more(page, 'btnOpen');
    await page.waitForFunction(() => window.__shellDouble.calls.some((c) => c.command === 'quorvel_open_file'));
    await page.evaluate(() => new Promise((r) => setTimeout(r, 50)));
    assert.deepEqual([await page.locator('#editor').inputValue(), await page.locator('#copyNote').textContent(), (await saves(page)).length],
      ['Alpha text.', '', 0]);
    await more(page, 'btnOpen');
    await page.waitForFunction(() => document.querySelector('#copyNote').textContent !== '');
    assert.equal(await page.locator('#copyNote').textContent(), 'Could not read that article. Current writing was kept.');
    assert.equal(await page.locator('#editor').inputValue(), 'Alpha text.');
    assert.equal(await invoked(page, 'quorvel_open_file'), 2);
    await page.close();
  });

  test('New article and the sample become library articles; a click elsewhere closes the More menu', async () => {
    const page = await hostPage({ value: null });
    await page.locator('#moreMenu > summary').click();
    await page.locator('#docTitle').click();
    assert.equal(await page.locator('#moreMenu').getAttribute('open'), null);
    await more(page, 'btnNew');
    await page.waitForFunction(() => document.activeElement.id === 'docTitle' && document.querySelector('#editor').value === '');
    await more(page, 'btnSample');
    await page.waitForFunction(() => document.querySelector('#statusSave').textContent === 'Saved'
      && document.querySelector('#docTitle').value === 'Sample');
    const stored = await saves(page);
    assert.equal(stored.length, 2);
    assert.deepEqual([stored[1].title, stored[1].body.length, stored[1].body.split('\n')[0]], ['Sample', 370, 'The Editor’s Test']);
    assert.notEqual(stored[0].id, stored[1].id);
    await page.close();
  });
});

describe('as a web page', () => {
  test('importing over an empty draft asks nothing; over writing it asks, and Cancel keeps everything', async () => {
    const page = await openEmptyWebPage(env.context, env.web.url(), ready);
    const questions = [];
    page.on('dialog', (dialog) => {
      questions.push(dialog.message());
      if (questions.length === 1) dialog.dismiss();
      else dialog.accept();
    });
    const file = (name, text) => ({ name, mimeType: 'text/plain', buffer: Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from(text)]) });
    await page.locator('#filePick').setInputFiles(file('draft.markdown.txt', 'One.\r\nTwo.'));
    await page.waitForFunction(() => document.querySelector('#docTitle').value === 'draft.markdown');
    assert.deepEqual(questions, []);
    const first = await storedDraft(page);
    assert.deepEqual([first.title, first.body], ['draft.markdown', 'One.\r\nTwo.']);

    await page.locator('#filePick').setInputFiles(file('other.md', 'Other.'));
    await page.waitForFunction(() => document.querySelector('#filePick').value === '');
    assert.equal(questions.length, 1);
    assert.match(questions[0], /^Replace this portable working copy/);
    assert.equal(await page.locator('#editor').inputValue(), 'One.\nTwo.');
    assert.equal((await storedDraft(page)).body, 'One.\r\nTwo.');

    // OK replaces it; the same file may be chosen again.
    await page.locator('#filePick').setInputFiles(file('other.md', 'Other.'));
    await page.waitForFunction(() => document.querySelector('#docTitle').value === 'other');
    assert.deepEqual([(await storedDraft(page)).body, questions.length], ['Other.', 2]);
    await page.close();
  });

  test('New and the sample replace the draft only when the writer agrees', async () => {
    const page = await openEmptyWebPage(env.context, env.web.url(), ready);
    await page.locator('#docTitle').fill('Kept title');
    await page.waitForFunction(() => document.querySelector('#statusSave').textContent === 'Saved');
    const answers = ['dismiss', 'accept'];
    const asked = [];
    page.on('dialog', (dialog) => {
      asked.push(dialog.message());
      dialog[answers.shift()]();
    });
    // The sample button shows while the editor is empty, even with a title.
    await more(page, 'btnSample');
    assert.match(asked[0], /^Load the labelled sample\?/);
    assert.equal(await page.locator('#docTitle').inputValue(), 'Kept title');
    await page.locator('#moreMenu > summary').click();
    await page.locator('#btnNew').click();
    await page.waitForFunction(() => document.querySelector('#docTitle').value === '');
    assert.match(asked[1], /^Replace this portable working copy/);
    const fresh = await storedDraft(page);
    assert.deepEqual([fresh.title, fresh.body], ['', '']);
    // Nothing left to lose: the sample loads without a question.
    await more(page, 'btnSample');
    await page.waitForFunction(() => document.querySelector('#docTitle').value === 'Sample');
    assert.equal(asked.length, 2);
    assert.equal((await storedDraft(page)).title, 'Sample');
    await page.close();
  });
});
