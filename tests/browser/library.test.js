// The article library in the built page against the shell double: the list
// with its search and trash, renaming, new articles, switching with the leave
// question, and the undo history staying with its article.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { useBothModes } from './lib/both-modes.js';
import { openPage } from './lib/open-page.js';

const env = useBothModes();

const ready = (page) => page.waitForFunction(() => !document.querySelector('#editor').disabled && window.QuorvelWorkspace);
const saved = { value: { preferencesSaved: true, preferencesError: null } };
const article = (id, title, body, updatedAt, extra = {}) => ({
  id, title, body, createdAt: '2026-01-01T00:00:00.000Z', updatedAt, modeId: 'clear', ruleOverrides: {},
  ignoredRuleIds: [], ignoredTerms: [], personalWords: [], ...extra,
});
const startState = (prefs = null) => ({ doc: null, prefs, recovered: false, needs_folder: false, location: '/lib' });
const LIBRARY = [
  article('article-a', 'Alpha <b>bold</b>', 'Alpha text.', '2026-03-01T10:00:00.000Z'),
  article('article-b', '', 'Untitled body.', '2026-02-01T10:00:00.000Z'),
  article('article-c', 'Gamma', 'Gamma text.', '2026-01-01T10:00:00.000Z', { trashedAt: '2026-03-02T10:00:00.000Z' }),
  article('article-d', 'Delta', 'Delta text.', ''),
];

async function hostPage({ articles = LIBRARY, prefs = null, answers = {} } = {}) {
  const { page } = await openPage(env.context, env.host.url(), {
    shell: {
      quorvel_load: { value: startState(prefs) },
      quorvel_library_load: { value: { articles, recovered: [] } },
      quorvel_library_save: saved,
      ...answers,
    },
  });
  await ready(page);
  return page;
}

const saves = (page) => page.evaluate(() => window.__shellDouble.calls.filter((c) => c.command === 'quorvel_library_save').map((c) => c.args.doc));
const waitSaves = (page, n) => page.waitForFunction((count) => window.__shellDouble.calls.filter((c) => c.command === 'quorvel_library_save').length >= count, n);
const rows = (page) => page.evaluate(() => [...document.querySelectorAll('#libraryList > li')].map((li) => {
  const open = li.querySelector('button[data-action="open"]');
  return open ? { text: open.textContent, label: open.getAttribute('aria-label'), current: open.getAttribute('aria-current') === 'true', disabled: open.disabled } : li.textContent;
}));
const editorText = (page) => page.locator('#editor').inputValue();

async function openArticles(page) {
  await page.locator('#openArticles').click();
  await page.waitForFunction(() => document.querySelector('#workspaceDialog').open);
}

async function rowAction(page, title, action) {
  const item = page.locator('#libraryList > li', { has: page.locator(`button[aria-label="Open ${title}"]`) });
  if (action === 'open') {
    await item.locator('button[data-action="open"]').click();
    return;
  }
  await item.locator('summary').click();
  await item.locator(`button[data-action="${action}"]`).click();
}

describe('the article list', () => {
  test('shows titles as text, latest first, marks the open one, and searches titles in any case', async () => {
    const page = await hostPage();
    await openArticles(page);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'librarySearch');
    const listed = await rows(page);
    assert.deepEqual(listed.map((r) => r.label), ['Open Alpha <b>bold</b>', 'Open Untitled', 'Open Delta']);
    assert.equal(await page.locator('#libraryList b').count(), 0);
    assert.deepEqual(listed.map((r) => r.current), [true, false, false]);
    assert.match(listed[0].text, /^Alpha <b>bold<\/b> · .*2026/);
    assert.equal(listed[2].text, 'Delta · Unknown date');
    const searches = [['UNTITLED', ['Open Untitled']], ['ph', ['Open Alpha <b>bold</b>']], ['zz', []]];
    for (const [query, labels] of searches) {
      await page.locator('#librarySearch').fill(query);
      const found = await rows(page);
      if (labels.length) assert.deepEqual(found.map((r) => r.label), labels, query);
      else assert.deepEqual(found, ['No matching articles. Create one to start writing.']);
    }
    await page.locator('#librarySearch').fill('');
    await page.locator('.library-options > summary').click();
    await page.locator('#libraryTrash').check();
    const trash = await rows(page);
    assert.deepEqual(trash.map((r) => [r.label, r.disabled]), [['Open Gamma', true]]);
    assert.equal(await page.locator('#libraryList button[data-action="rename"]').count(), 0);
    assert.equal(await page.locator('#libraryList button[data-action="restore"]').getAttribute('aria-label'), 'Restore: Gamma');
    assert.equal(await page.locator('#saveLocation').textContent(), 'Saved in: /lib');
    await page.close();
  });

  test('a long list comes a page at a time as it scrolls, and the search reaches every article', async () => {
    const many = Array.from({ length: 120 }, (_, i) => article(`article-${String(i).padStart(3, '0')}`, `Piece ${i}`, `Body ${i}.`,
      new Date(Date.UTC(2026, 0, 1) + i * 60000).toISOString()));
    const page = await hostPage({ articles: many });
    await openArticles(page);
    const count = () => page.locator('#libraryList button[data-action="open"]').count();
    assert.equal(await count(), 50);
    for (const shown of [100, 120]) {
      await page.locator('#libraryList > li:last-child').scrollIntoViewIfNeeded();
      await page.waitForFunction((n) => document.querySelectorAll('#libraryList button[data-action="open"]').length === n, shown);
    }
    assert.equal(await page.locator('#libraryList > li.library-more').count(), 0);
    await page.locator('#librarySearch').fill('piece 3');
    assert.deepEqual((await rows(page)).map((r) => r.label),
      ['Open Piece 39', 'Open Piece 38', 'Open Piece 37', 'Open Piece 36', 'Open Piece 35', 'Open Piece 34', 'Open Piece 33',
        'Open Piece 32', 'Open Piece 31', 'Open Piece 30', 'Open Piece 3']);
    await page.close();
  });

  test('the web page shows the one-draft hint in place of the list', async () => {
    const { page } = await openPage(env.context, env.web.url());
    await ready(page);
    await page.locator('#openArticles').click();
    assert.equal(await page.locator('#portableLibrary').isVisible(), true);
    assert.equal(await page.locator('#libraryPanel').isVisible(), false);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'navOutline');
    await page.locator('#navOutline').click();
    assert.deepEqual(await page.evaluate(() => [document.querySelector('#workspaceHeading').textContent,
      document.querySelector('#portableLibrary').hidden, document.querySelector('#outlinePanel').hidden,
      document.querySelector('#navOutline').getAttribute('aria-pressed')]), ['Article outline', true, false, 'true']);
    await page.close();
  });
});

describe('changing the library', () => {
  test('rename stores the title cut to 120 units without splitting an emoji, and the open article shows it', async () => {
    const page = await hostPage();
    await openArticles(page);
    const typed = `${'r'.repeat(119)}😀 end`;
    page.once('dialog', (dialog) => {
      assert.deepEqual([dialog.type(), dialog.message(), dialog.defaultValue()], ['prompt', 'Article title', 'Alpha <b>bold</b>']);
      dialog.accept(typed);
    });
    await rowAction(page, 'Alpha <b>bold</b>', 'rename');
    await waitSaves(page, 1);
    const [renamed] = await saves(page);
    assert.deepEqual([renamed.id, renamed.title], ['article-a', 'r'.repeat(119)]);
    await page.waitForFunction(() => document.querySelector('#docTitle').value.length === 119);
    assert.equal(await page.evaluate(() => document.activeElement.dataset.id), 'article-a');
    assert.equal((await rows(page))[0].label, `Open ${'r'.repeat(119)}`);
    // Cancelling the prompt changes nothing.
    page.once('dialog', (dialog) => dialog.dismiss());
    await rowAction(page, 'Delta', 'rename');
    assert.equal((await saves(page)).length, 1);
    await page.close();
  });

  test('trashing the open article opens the next one; trashing the last gives a fresh unsaved one; restore brings it back', async () => {
    const page = await hostPage({ articles: LIBRARY.slice(0, 2) });
    await openArticles(page);
    await rowAction(page, 'Alpha <b>bold</b>', 'trash');
    await waitSaves(page, 1);
    await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'libraryTrash');
    assert.equal(await editorText(page), 'Untitled body.');
    assert.equal(await page.locator('#libraryStatus').textContent(), 'Article moved to trash. Restore it from Show trash.');
    await rowAction(page, 'Untitled', 'trash');
    await waitSaves(page, 2);
    await page.waitForFunction(() => document.activeElement.id === 'libraryTrash');
    assert.equal(await editorText(page), '');
    assert.equal(await page.locator('#statusSave').textContent(), 'Saved');
    assert.deepEqual(await rows(page), ['No matching articles. Create one to start writing.']);
    await page.locator('#libraryTrash').check();
    await rowAction(page, 'Untitled', 'restore');
    await waitSaves(page, 3);
    const restored = (await saves(page))[2];
    assert.equal(restored.trashedAt, null);
    assert.ok(restored.updatedAt > '2026-03-01');
    assert.equal(await page.locator('#libraryStatus').textContent(), 'Article restored.');
    // The fresh article was never stored.
    assert.equal((await saves(page)).length, 3);
    await page.close();
  });

  test('New stores a fresh article first and focuses its title; in a private session it is neither stored nor listed', async () => {
    const page = await hostPage();
    await openArticles(page);
    await page.locator('#libraryNew').click();
    await waitSaves(page, 1);
    await page.waitForFunction(() => document.activeElement.id === 'docTitle');
    const [fresh] = await saves(page);
    assert.deepEqual([fresh.title, fresh.body, await editorText(page)], ['', '', '']);
    assert.equal(await page.locator('#workspaceDialog').isVisible(), false);
    await openArticles(page);
    assert.equal((await rows(page)).filter((r) => r.current).length, 1);
    await page.close();

    const quiet = await hostPage({ prefs: { privateSession: true } });
    await openArticles(quiet);
    await quiet.locator('#libraryNew').click();
    await quiet.waitForFunction(() => document.activeElement.id === 'docTitle');
    assert.equal(await editorText(quiet), '');
    assert.equal((await saves(quiet)).length, 0);
    await quiet.keyboard.type('Private title');
    await openArticles(quiet);
    assert.equal((await rows(quiet)).some((r) => r.current), false);
    // Leaving it asks with the private message and offers no save.
    await rowAction(quiet, 'Delta', 'open');
    await quiet.waitForFunction(() => document.querySelector('#leaveDialog').open);
    assert.equal(await quiet.locator('#leaveMessage').textContent(),
      'This private writing has not been saved. Export it from More before discarding if you want a copy.');
    assert.equal(await quiet.locator('#leaveSave').isVisible(), false);
    await quiet.locator('#leaveDiscard').click();
    await quiet.waitForFunction(() => document.querySelector('#editor').value === 'Delta text.');
    assert.equal((await saves(quiet)).length, 0);
    await quiet.close();
  });
});

describe('switching', () => {
  test('restores the caret and the view of the article opened, and announces it', async () => {
    const prefs = { workspace: { activeId: 'article-a', positions: { 'article-d': { start: 3, end: 7, review: 'review' } } } };
    const page = await hostPage({ prefs });
    await openArticles(page);
    await rowAction(page, 'Delta', 'open');
    await page.waitForFunction(() => document.querySelector('#editor').value === 'Delta text.');
    await page.waitForFunction(() => document.activeElement.id === 'editor');
    assert.deepEqual(await page.evaluate(() => {
      const editor = document.querySelector('#editor');
      return [editor.selectionStart, editor.selectionEnd, document.body.dataset.review, document.querySelector('#srStatus').textContent];
    }), [3, 7, 'review', 'Opened Delta']);
    assert.equal(await page.locator('#workspaceDialog').isVisible(), false);
    await page.close();
  });

  test('with Autosave off a changed article asks: keep working stays, save stores it, discard drops the change', async () => {
    const outcomes = [
      ['#leaveKeep', 'Alpha text. More', 0],
      ['#leaveSave', 'Delta text.', 1],
      ['#leaveDiscard', 'Delta text.', 0],
    ];
    for (const [choice, shown, stored] of outcomes) {
      const page = await hostPage({ prefs: { autosave: false } });
      await page.locator('#editor').click();
      await page.keyboard.press('End');
      await page.keyboard.type(' More');
      await openArticles(page);
      await rowAction(page, 'Delta', 'open');
      await page.waitForFunction(() => document.querySelector('#leaveDialog').open);
      assert.equal(await page.locator('#leaveMessage').textContent(),
        'Your latest changes have not been saved. You can keep working, save, or discard this working copy.');
      await page.locator(choice).click();
      await page.waitForFunction((text) => document.querySelector('#editor').value === text
        && document.querySelector('#libraryPanel').getAttribute('aria-busy') === 'false', shown);
      const stores = await saves(page);
      assert.equal(stores.length, stored, choice);
      if (stored) assert.equal(stores[0].body, 'Alpha text. More');
      if (choice === '#leaveKeep') assert.equal(await page.locator('#workspaceDialog').isVisible(), true);
      await page.close();
    }
  });

  test("after switching from A to B, undo in B never brings back A's text", async () => {
    const page = await hostPage();
    await page.locator('#editor').click();
    await page.keyboard.press('End');
    await page.keyboard.type(' Typed in A.');
    await openArticles(page);
    await rowAction(page, 'Delta', 'open');
    await page.waitForFunction(() => document.querySelector('#editor').value === 'Delta text.');
    await page.keyboard.press('End');
    await page.keyboard.type('!');
    for (let i = 0; i < 4; i += 1) await page.keyboard.press('Control+z');
    assert.equal(await editorText(page), 'Delta text.');
    const stored = await saves(page);
    assert.equal(stored[0].body, 'Alpha text. Typed in A.');
    await page.close();
  });
});
