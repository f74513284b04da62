// Several articles in the real window, by real keys and clicks: write A,
// make B from the More menu's New article, go back to A from the article
// list, and each article file holds its own text; search, rename, trash and
// restore reach the files too; after a restart the list shows them all; an
// imported file becomes an article of its own.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { storedArticles } from './lib/stored-articles.js';
import { pageActions } from './lib/page-actions.js';
import { libraryHome, startReady, untilTrue } from './lib/window-host.js';

// One home and library for both runs.
const { home, library, env, stopAndRemove } = libraryHome('library', { shaderCache: false });
// What the scripted open dialog picks for "Import article…".
const imported = join(home, 'Field Notes.MD');
writeFileSync(imported, '\uFEFFFirst line.\r\nSecond line.');
let host = null;

after(() => stopAndRemove(host));

const page = pageActions(() => host);
const { pageHas, focusWindow, xdotool } = page;
const click = (selector) => page.click(selector, { block: 'nearest' });
const type = (text) => page.type(text, 15);

const stored = () => storedArticles(library);
const bodies = () => stored().map((doc) => doc.body).sort();

async function start() {
  host = await startReady({ args: ['--folder', library, '--open-file', imported], env });
  await focusWindow();
}

const openButton = (label) => `button[aria-label=${JSON.stringify(`Open ${label}`)}]`;
const open = (label) => `#libraryList ${openButton(label)}`;
const actionsOf = (label) => `#libraryList li:has(${openButton(label)}) summary`;
// Opens an article's Actions menu; the click is the web view's to take in
// before its buttons can be found where they are drawn.
async function openActions(label) {
  await click(actionsOf(label));
  await pageHas(`document.querySelector(${JSON.stringify(`#libraryList li:has(${openButton(label)}) details`)}).open`, `the actions of ${label}`);
}
const actionIn = (label, action) => `#libraryList li:has(${openButton(label)}) button[data-action="${action}"]`;

async function openArticles() {
  await click('#openArticles');
  await pageHas("document.querySelector('#workspaceDialog').open && document.activeElement.id === 'librarySearch'", 'the article list');
}

test('A, then B from New, then A again from the list: each file keeps its own text, and a restart lists both', async () => {
  await start();
  await click('#editor');
  await type('Article A words.');
  await untilTrue(() => JSON.stringify(bodies()) === JSON.stringify(['Article A words.']) || bodies(), 'A on disk');

  await page.openMoreMenu();
  await click('#btnNew');
  await pageHas("document.activeElement.id === 'docTitle' && document.querySelector('#editor').value === ''", 'the new article');
  await type('Second');
  // Keys are taken in after xdotool is done; a click could overtake them.
  await pageHas("document.querySelector('#docTitle').value === 'Second'", 'the typed title');
  await click('#editor');
  await type('Article B words.');
  const both = JSON.stringify(['Article A words.', 'Article B words.']);
  await untilTrue(() => JSON.stringify(bodies()) === both || bodies(), 'B on disk beside A');
  const titles = () => stored().map((doc) => doc.title).sort();
  await untilTrue(() => JSON.stringify(titles()) === JSON.stringify(['', 'Second']) || titles(), "B's title on disk");

  await openArticles();
  await click(open('Untitled'));
  await untilTrue(async () => {
    const seen = await host.evaluate("return [document.querySelector('#editor').value, document.activeElement.id, document.querySelector('#workspaceDialog').open, document.querySelector('#leaveDialog').open, document.querySelector('#statusSave').textContent];");
    return (seen[0] === 'Article A words.' && seen[1] === 'editor') || seen;
  }, 'A back in the editor');
  await xdotool('key', 'ctrl+End');
  await type(' More for A.');
  await untilTrue(() => JSON.stringify(bodies()) === JSON.stringify(['Article A words. More for A.', 'Article B words.']) || bodies(),
    'the two files after switching back');

  host.child.kill('SIGKILL');
  await host.stop();
  host = null;
  await start();
  assert.equal(await host.evaluate("return document.querySelector('#editor').value;"), 'Article A words. More for A.');
  await openArticles();
  const listed = await host.evaluate("return [...document.querySelectorAll('#libraryList button[data-action=\"open\"]')].map((b) => b.getAttribute('aria-label'));");
  assert.deepEqual(listed.sort(), ['Open Second', 'Open Untitled']);
});

test('search finds B, rename, trash and restore reach its file', async () => {
  await click('#librarySearch');
  await type('SEC');
  // "SE" matches the same one: the list is drawn again for the last key.
  await pageHas("document.querySelector('#librarySearch').value === 'SEC' && document.querySelectorAll('#libraryList button[data-action=\"open\"]').length === 1", 'one match');
  await host.request('answer-questions', { prompt: 'Renamed B' });
  await openActions('Second');
  await click(actionIn('Second', 'rename'));
  const b = () => stored().find((doc) => doc.body === 'Article B words.');
  await untilTrue(() => b().title === 'Renamed B' || b().title, 'the new title on disk');
  // The search still reads "SEC": the renamed article no longer matches.
  await pageHas("document.querySelector('#libraryList').textContent === 'No matching articles. Create one to start writing.'", 'the list after renaming');
  await host.evaluate("const s = document.querySelector('#librarySearch'); s.value = ''; s.dispatchEvent(new Event('input')); return true;");

  await openActions('Renamed B');
  await click(actionIn('Renamed B', 'trash'));
  await untilTrue(() => typeof b().trashedAt === 'string' || b().trashedAt, 'the trash time on disk');
  await pageHas("document.activeElement.id === 'libraryTrash'", 'focus on Show trash');
  assert.equal(await host.evaluate("return document.querySelector('#editor').value;"), 'Article A words. More for A.');
  await xdotool('key', 'space');
  await pageHas(`document.querySelector(${JSON.stringify(open('Renamed B'))})`, 'the trash view');
  await openActions('Renamed B');
  await click(actionIn('Renamed B', 'restore'));
  await untilTrue(() => b().trashedAt === null || b().trashedAt, 'the restored article on disk');
  // The file is written before the host answers the save; the status follows the answer.
  await pageHas("document.querySelector('#libraryStatus').textContent === 'Article restored.'", 'the restored status');
});

test("Import article… through the window's open dialog stores the file as a new article, CR LF kept", async () => {
  await click('#workspaceDialog button[data-close]');
  await pageHas("!document.querySelector('#workspaceDialog').open", 'the closed article list');
  await page.openMoreMenu();
  await click('#btnOpen');
  await pageHas("document.querySelector('#docTitle').value === 'Field Notes' && document.querySelector('#statusSave').textContent === 'Saved'", 'the imported article');
  const fieldNotes = stored().find((doc) => doc.title === 'Field Notes');
  assert.equal(fieldNotes.body, 'First line.\r\nSecond line.');
  assert.equal(await host.evaluate("return document.querySelector('#editor').value;"), 'First line.\nSecond line.');
  assert.equal(stored().length, 3);
});
