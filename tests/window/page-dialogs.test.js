// The dialogs the page's scripts open, in the real window: its rename
// question is the host's own GTK dialog over the main window, titled with
// the application's name, and answering it by keyboard renames the article
// on disk; the file choosers WebKit opens for the page's file inputs take
// Ctrl+L, a typed folder and Enter, tapped quickly, without a GTK critical.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { storedArticles } from './lib/stored-articles.js';
import { pageActions } from './lib/page-actions.js';
import { artifactsDir, findWindow, libraryHome, pollUntil, startReady, untilTrue } from './lib/window-host.js';

const { home, library, env, stopAndRemove } = libraryHome('page-dialogs', { shaderCache: false });
let host = null;

after(() => stopAndRemove(host));

const page = pageActions(() => host);
const { pageHas, focusWindow, xdotool } = page;
const click = (selector) => page.click(selector, { block: 'nearest' });
const execFileAsync = promisify(execFile);
const xprop = async (window, property) => {
  const { stdout } = await execFileAsync('xprop', ['-id', window, property], { env: { ...process.env, DISPLAY: host.display } });
  return stdout.trim();
};

// The visible windows titled exactly `title`.
async function windowsTitled(title) {
  try {
    const { stdout } = await xdotool('search', '--onlyvisible', '--name', `^${title}$`);
    return stdout.trim().split('\n').filter((id) => /^\d+$/.test(id));
  } catch {
    return []; // none yet
  }
}

const criticals = () => (host.stderr.match(/Gtk-CRITICAL/g) || []).length;

test('the rename question is a dialog of the main window titled "quorvel"; OK renames the file, Escape renames nothing', async () => {
  host = await startReady({ args: ['--folder', library], env });
  const main = await focusWindow();
  await click('#docTitle');
  await page.type('Draft', 15);
  const titles = () => storedArticles(library).map((doc) => doc.title);
  await untilTrue(() => JSON.stringify(titles()) === '["Draft"]' || titles(), 'the article on disk');

  const rename = async () => {
    await click('#openArticles');
    await pageHas("document.querySelector('#workspaceDialog').open", 'the article list');
    await click('#libraryList li summary');
    await pageHas("document.querySelector('#libraryList li details').open", 'the actions');
    await click('#libraryList li button[data-action="rename"]');
    const question = await pollUntil(async () => (await windowsTitled('quorvel')).find((id) => id !== main), 'the question window');
    await xdotool('windowfocus', '--sync', question);
    return question;
  };

  const question = await rename();
  assert.match(await xprop(question, 'WM_NAME'), /= "quorvel"$/);
  assert.match(await xprop(question, 'WM_TRANSIENT_FOR'), new RegExp(`window id # 0x${Number(main).toString(16)}$`));
  mkdirSync(artifactsDir(), { recursive: true });
  await host.request('snapshot', { path: join(artifactsDir(), 'rename-question.png'), screen: true });
  // The field holds the current title, all of it selected.
  await xdotool('key', '--delay', '30', 'ctrl+a');
  await xdotool('type', '--delay', '15', 'Renamed by hand');
  await xdotool('key', 'Return');
  await untilTrue(() => JSON.stringify(titles()) === '["Renamed by hand"]' || titles(), 'the new title on disk');
  await pollUntil(async () => !(await windowsTitled('quorvel')).includes(question), 'the question gone');

  const dismissed = await rename();
  await xdotool('type', '--delay', '15', 'Not this');
  await xdotool('key', 'Escape');
  await pollUntil(async () => !(await windowsTitled('quorvel')).includes(dismissed), 'the question dismissed');
  // A rename that went ahead would hold the library's controls until its
  // file is written.
  await pageHas("!document.getElementById('libraryNew').disabled && [...document.querySelectorAll('#libraryList button[data-action=\"open\"]')].map((b) => b.textContent).join().includes('Renamed by hand')", 'the list after dismissing');
  assert.deepEqual(titles(), ['Renamed by hand']);
  assert.equal(criticals(), 0, host.stderr);
});

// Opens a chooser with `open` and types into its location entry as a quick
// writer does; the chooser is cancelled after.
async function typeIntoChooser(open, folder) {
  await host.request('answer-file-chooser', { native: true });
  const before = criticals();
  await open();
  const dialog = await pollUntil(async () => (await host.request('file-dialogs'))[0], 'the chooser');
  await xdotool('windowfocus', '--sync', await findWindow(host.display, `^${dialog.title}$`));
  await xdotool('key', '--delay', '1', 'ctrl+l');
  // Keys typed before the new location entry is on screen are lost.
  await pollUntil(async () => (await host.request('file-dialogs'))[0]?.typing !== null, 'the location entry');
  await xdotool('type', '--delay', '1', `${folder}/`);
  await xdotool('key', '--delay', '1', 'Return', 'Right');
  await pollUntil(async () => (await host.request('file-dialogs'))[0]?.selected === folder, 'the typed folder open');
  await new Promise((r) => setTimeout(r, 300));
  const seen = criticals() - before;
  await host.request('cancel-file-dialog', {});
  await pollUntil(async () => (await host.request('file-dialogs')).length === 0, 'the chooser gone');
  return seen;
}

test('Ctrl+L, a folder and Enter in the page\'s choosers (Import working copy…, Restore backup) leave no GTK critical', async () => {
  const folder = join(home, 'typed-folder');
  mkdirSync(folder, { recursive: true });
  await focusWindow();
  await click('#workspaceDialog [data-close]');
  await pageHas("!document.querySelector('#workspaceDialog').open", 'the article list closed');
  const importCopy = async () => {
    await page.openMoreMenu();
    await click('#importWorkingCopy');
  };
  const restoreBackup = async () => {
    await focusWindow();
    if (!(await host.evaluate("return document.querySelector('#workspaceDialog').open;"))) await click('#openArticles');
    await pageHas("document.querySelector('#workspaceDialog').open", 'the article list');
    if (!(await host.evaluate("return document.querySelector('.library-options').open;"))) await click('.library-options > summary');
    await pageHas("document.querySelector('.library-options').open", 'the library options');
    await click('#libraryRestore');
  };
  assert.equal(await typeIntoChooser(importCopy, folder), 0, host.stderr);
  assert.equal(await typeIntoChooser(restoreBackup, folder), 0, host.stderr);
});
