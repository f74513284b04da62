// Files in and out of the real window: a writer copies an article (the
// system clipboard holds it), exports it as Markdown through the save dialog
// (the file on disk is read back), prints it (to a PDF, with the print area
// rendered first), backs up the library, clears all local data and restores
// the backup through the page's file chooser: every article comes back into
// the empty library exactly as it was stored, and saves rotate its backups
// again.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pageActions } from './lib/page-actions.js';
import { libraryHome, pollUntil, startReady } from './lib/window-host.js';

const { home, library, env, stopAndRemove } = libraryHome('files');
const outbox = join(home, 'outbox');
mkdirSync(outbox);
const saveTarget = join(outbox, 'saved-file');
let host = null;

after(() => stopAndRemove(host));

const { pageHas, focusAtEnd, focusWindow, type } = pageActions(() => host);

const click = (id) => host.evaluate(`document.getElementById(${JSON.stringify(id)}).click(); return true;`);
const textOf = (id) => host.evaluate(`return document.getElementById(${JSON.stringify(id)}).textContent;`);
const saved = () => pageHas("document.querySelector('#statusSave').textContent === 'Saved'", 'save');

// Real key presses into a focused field of the window.
async function typeInto(selector, text) {
  await focusAtEnd(selector);
  await focusWindow();
  await type(text, 10);
  await pageHas(`document.querySelector(${JSON.stringify(selector)}).value.endsWith(${JSON.stringify(text)})`, `typed ${text}`);
}

// The paths of the files under a folder whose name matches.
function filesUnder(folder, pattern) {
  if (!existsSync(folder)) return [];
  return readdirSync(folder, { withFileTypes: true, recursive: true })
    .filter((entry) => entry.isFile() && pattern.test(entry.name))
    .map((entry) => join(entry.parentPath ?? entry.path, entry.name));
}
const readJson = (path) => JSON.parse(readFileSync(path, 'utf8'));

// Every article file (not its backups) under a folder, by id.
const articleFiles = (folder) => new Map(filesUnder(folder, /^article-[0-9a-f-]+\.json$/).map((path) => {
  const record = readJson(path);
  return [record.id, record];
}));

async function writeArticle(title, body) {
  await typeInto('#docTitle', title);
  await typeInto('#editor', body);
  await saved();
}

test('copy, export, print, then back up, clear and restore the library with nothing lost', async () => {
  host = await startReady({ args: ['--folder', library, '--save-file', saveTarget], env });

  // Three articles, one of them moved to the trash.
  await writeArticle('Field notes', 'The river rose overnight.');
  for (const [title, body] of [['Old draft', 'Set aside.'], ['Letter: home', 'Dear all, the trip went well.']]) {
    await click('openArticles');
    await click('libraryNew');
    await pageHas("document.activeElement.id === 'docTitle'", 'a new article');
    await writeArticle(title, body);
  }
  await pageHas('document.querySelectorAll("#libraryList button[data-action=trash]").length === 3', 'three listed articles');
  await host.evaluate(`[...document.querySelectorAll('#libraryList button[data-action=trash]')].find((b) => b.getAttribute('aria-label') === 'Move to trash: Old draft').click(); return true;`);
  await pageHas("document.querySelector('#libraryStatus').textContent === 'Article moved to trash. Restore it from Show trash.'", 'trash');
  await host.evaluate("document.querySelector('#workspaceDialog [data-close]').click(); return true;");

  // Copy: the system clipboard holds the plain-text export.
  await click('btnCopy');
  await pageHas("document.querySelector('#copyNote').textContent === 'Article copied.'", 'copy');
  assert.equal(await host.request('clipboard-text'), 'Letter: home\n\nDear all, the trip went well.');

  // Export as Markdown through the save dialog, and read the file.
  await click('btnDownload');
  // The notice names the file the dialog chose, not the name it suggested.
  await pageHas("document.querySelector('#copyNote').textContent === 'Saved saved-file.'", 'Markdown export');
  assert.equal(readFileSync(saveTarget, 'utf8'), '# Letter: home\n\nDear all, the trip went well.');
  assert.deepEqual(host.events.filter((e) => e.event === 'dialog-suggested').map((e) => e.name), ['Letter home.md']);

  // Print: the web view's own printing, after the print area was rendered.
  const pdf = join(outbox, 'printed.pdf');
  await host.request('answer-page-print', { path: pdf });
  const from = host.events.length;
  await click('btnPrint');
  await host.waitFor((e) => e.event === 'printed', 'printing', from);
  assert.equal(readFileSync(pdf).subarray(0, 5).toString(), '%PDF-');
  assert.equal(await textOf('printDoc'), 'Letter: homeDear all, the trip went well.');

  // Back up the library.
  const before = articleFiles(join(library, 'articles'));
  assert.equal(before.size, 3);
  await click('openArticles');
  await click('libraryBackup');
  await pageHas("document.querySelector('#libraryStatus').textContent === 'Library backup saved, including trash and settings.'", 'backup');
  const backupPath = join(outbox, 'quorvel-library.json');
  copyFileSync(saveTarget, backupPath);
  const backup = JSON.parse(readFileSync(backupPath, 'utf8'));
  assert.deepEqual(new Set(backup.articles.map((a) => a.id)), new Set(before.keys()));
  await host.evaluate("document.querySelector('#workspaceDialog [data-close]').click(); return true;");

  // Clear all local data: the library folder holds no article any more.
  await click('openPreferences');
  await click('settingsLibrary');
  await click('btnClearData');
  await click('clearConfirm');
  await pageHas("document.querySelector('#clearStatus').textContent === 'Local data cleared.'", 'clearing');
  assert.equal(articleFiles(home).size, 0);
  // No folder is configured any more: what comes next goes to the default folder, and the page says so.
  assert.equal(existsSync(join(home, 'config', 'app.quorvel.writer', 'quorvel-folder.txt')), false);
  const defaultLibrary = join(home, 'data', 'app.quorvel.writer', 'quorvel');
  assert.equal(await textOf('saveLocation'), `Saved in: ${defaultLibrary}`);

  // Restore through the page's file chooser into the empty library.
  await host.request('answer-file-chooser', { paths: [backupPath] });
  await host.evaluate("document.querySelector('#preferencesDialog [data-close]').click(); return true;");
  await click('openArticles');
  await click('libraryRestore');
  await pageHas("!document.querySelector('#restoreChoices').hidden", 'restore choices');
  assert.equal(await textOf('restoreSummary'), '3 articles, including trash. 0 existing IDs. Settings are included; choose whether to restore them.');
  await click('restoreConfirm');
  await pageHas("document.querySelector('#importStatus').textContent.startsWith('Import complete.')", 'restore');
  assert.equal(await textOf('importStatus'), 'Import complete. 3 articles imported; 0 skipped. Current preferences retained.');
  const restored = await pollUntil(() => {
    const files = articleFiles(join(defaultLibrary, 'articles'));
    return files.size === 3 && files;
  }, 'restored article files');
  // The restore's own check gives a record without old dismissal keys an empty list of them.
  const normal = (files) => new Map([...files].map(([id, a]) => [id, { dismissedNotes: [], ...a }]));
  assert.deepEqual(normal(restored), normal(before));

  // A restored article saves with rotating backups again.
  const field = [...restored.values()].find((a) => a.title === 'Field notes');
  await host.evaluate(`[...document.querySelectorAll('#libraryList button[data-action=open]')].find((b) => b.getAttribute('aria-label') === 'Open Field notes').click(); return true;`);
  await pageHas("document.querySelector('#editor').value === 'The river rose overnight.'", 'the restored article opened');
  await typeInto('#editor', ' It fell by noon.');
  await saved();
  const backupName = new RegExp(`^${field.id}\\.backup\\.1\\.json$`);
  const [rotated] = await pollUntil(() => {
    const found = filesUnder(join(home, 'data'), backupName);
    return found.length > 0 && found;
  }, 'a rotated backup');
  assert.equal(readJson(rotated).body, 'The river rose overnight.');
  assert.equal(readJson(rotated.replace('.backup.1.json', '.json')).body, 'The river rose overnight. It fell by noon.');
});

test('a working copy of an article with a long title in a wide script is offered under a name the file system takes', async () => {
  const title = '東京'.repeat(60); // 360 bytes of UTF-8
  await host.evaluate(`const t = document.querySelector('#docTitle'); t.value = ${JSON.stringify(title)}; t.dispatchEvent(new Event('input')); return true;`);
  const from = host.events.length;
  await click('exportWorkingCopy');
  const { name } = await host.waitFor((e) => e.event === 'dialog-suggested', 'suggested name', from);
  assert.equal(name, `${title.slice(0, 80)}.quorvel.json`);
  await pageHas("document.querySelector('#copyNote').textContent.startsWith('Complete working copy export includes')", 'working copy export');
  // Saved under the name itself, it is a file like any other.
  writeFileSync(join(outbox, name), readFileSync(saveTarget));
  assert.equal(JSON.parse(readFileSync(join(outbox, name), 'utf8')).article.title, title);
});

test('a picture chosen as a working copy is refused and nothing in the library changes', async () => {
  const picture = join(outbox, 'picture.quorvel.json');
  writeFileSync(picture, Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52]));
  const stored = () => [...articleFiles(home).values()].map((a) => JSON.stringify(a)).sort();
  const before = stored();
  const shownBefore = await host.evaluate("return document.querySelector('#editor').value;");
  await host.evaluate("document.querySelector('#copyNote').textContent = ''; return true;");
  await host.request('answer-file-chooser', { paths: [picture] });
  await click('importWorkingCopy');
  await pageHas("document.querySelector('#copyNote').textContent === 'Working copy could not be read. Nothing changed.'", 'refusal');
  assert.equal(await host.evaluate("return document.querySelector('#editor').value;"), shownBefore);
  assert.deepEqual(stored(), before);
});

test('a working copy holding only the required members opens as a separate article; opening another clears its notice', async () => {
  const bare = { id: 'article-bare', title: 'Bare copy', body: 'Only the five members.', createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-01-02T00:00:00.000Z' };
  const copy = join(outbox, 'Bare copy.quorvel.json');
  writeFileSync(copy, JSON.stringify({ app: 'quorvel-article', version: 1, article: bare }));
  // The article open before has words of its own in both lists.
  await host.evaluate(`for (const [id, words] of [['ignoredTerms', 'alpha'], ['personalWords', 'Zuv']]) {
    const field = document.getElementById(id); field.value = words; field.dispatchEvent(new Event('input'));
  } return true;`);
  await saved();
  await host.request('answer-file-chooser', { paths: [copy] });
  await click('importWorkingCopy');
  await pageHas("document.querySelector('#copyNote').textContent === 'Working copy imported as a separate article.'", 'import');
  assert.deepEqual(await host.evaluate(`return ['docTitle', 'editor', 'ignoredTerms', 'personalWords'].map((id) => document.getElementById(id).value);`),
    ['Bare copy', 'Only the five members.', '', '']);
  const imported = [...articleFiles(home).values()].find((a) => a.title === 'Bare copy');
  assert.ok(imported && imported.id !== bare.id && imported.body === bare.body, 'stored under a new id');

  await click('openArticles');
  const letter = "[...document.querySelectorAll('#libraryList button[data-action=open]')].find((b) => b.getAttribute('aria-label') === 'Open Letter: home')";
  await pageHas(letter, 'the article list');
  await host.evaluate(`${letter}.click(); return true;`);
  await pageHas("document.querySelector('#docTitle').value === 'Letter: home'", 'another article');
  assert.equal(await textOf('copyNote'), '');
});
