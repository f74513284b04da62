// The shell's own file dialogs (GtkFileChooserNative): started on the event
// loop for a command waiting on the blocking pool, with no owner window, so
// the page keeps working while one is open.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { findWindow, startHost, xdotoolOn } from './lib/window-host.js';

let host;
before(async () => {
  // A library is configured, so the page's start-up asks for no folder.
  host = await startHost({
    args: ['--native-dialogs'],
    prepare(home) {
      const library = join(home, 'library');
      mkdirSync(library, { recursive: true });
      mkdirSync(join(home, 'config', 'app.quorvel.writer'), { recursive: true });
      writeFileSync(join(home, 'config', 'app.quorvel.writer', 'quorvel-folder.txt'), library);
    },
  });
  await host.loaded();
});
after(async () => {
  if (host) await host.stop();
});

// Starts the command without waiting for the writer; answerOf awaits it in the page.
const startCommand = (command, args = {}) =>
  host.evaluate(`
    window.__pending = window.__pending || {};
    window.__pending[${JSON.stringify(command)}] = __QUORVEL_BRIDGE__.invoke(${JSON.stringify(command)}, ${JSON.stringify(args)}).then(
      (value) => ({ value }), (error) => ({ error }));
    return true;`);
const answerOf = (command) => host.evaluate(`return await window.__pending[${JSON.stringify(command)}]`);

const OPEN = 0;
const SAVE = 1;
const SELECT_FOLDER = 2;

// Waits (bounded) until the file dialogs on screen pass the check.
async function dialogsWhen(check) {
  const until = Date.now() + 30000;
  let dialogs = await host.request('file-dialogs');
  while (!check(dialogs) && Date.now() < until) {
    await new Promise((r) => setTimeout(r, 20));
    dialogs = await host.request('file-dialogs');
  }
  return dialogs;
}
const openDialog = async (action) => (await dialogsWhen((list) => list.some((d) => d.action === action))).find((d) => d.action === action);
// Cancels the open dialog and waits until it is gone.
async function cancelDialog(action) {
  await host.request('cancel-file-dialog', { action });
  assert.deepEqual(await dialogsWhen((list) => !list.some((d) => d.action === action)).then((l) => l.filter((d) => d.action === action)), []);
}

test('opening a file: one case-insensitive "Text & Markdown" filter, no owner window, the page stays usable', async () => {
  await startCommand('quorvel_open_file');
  const dialog = await openDialog(OPEN);
  assert.ok(dialog, 'a file dialog opened');
  assert.equal(dialog.modal, false);
  assert.deepEqual(dialog.filters, [{
    name: 'Text & Markdown',
    matches: { 'notes.md': true, 'NOTES.MD': true, 'Draft.Markdown': true, 'a.TXT': true, 'image.png': false },
  }]);
  // The event loop is free while the writer decides.
  assert.deepEqual(await host.evaluate("return await __QUORVEL_BRIDGE__.invoke('test_echo', {})"), { echo: {}, sync: true });
  await cancelDialog(OPEN);
  assert.deepEqual(await answerOf('quorvel_open_file'), { value: null });
});

test('saving: the suggested name is offered with overwrite confirmation; cancelling answers false', async () => {
  await startCommand('quorvel_save_as', { name: 'Draft.md', content: 'text' });
  const dialog = await openDialog(SAVE);
  assert.equal(dialog.current_name, 'Draft.md');
  assert.equal(dialog.overwrite_confirmation, true);
  await cancelDialog(SAVE);
  assert.deepEqual(await answerOf('quorvel_save_as'), { value: false });
});

test('the folder picker has its title; cancelling answers null and leaves the pointer file', async () => {
  await startCommand('quorvel_choose_folder');
  const dialog = await openDialog(SELECT_FOLDER);
  assert.equal(dialog.title, 'Choose quorvel autosave folder');
  await cancelDialog(SELECT_FOLDER);
  assert.deepEqual(await answerOf('quorvel_choose_folder'), { value: null });
  const pointer = join(host.home, 'config', 'app.quorvel.writer', 'quorvel-folder.txt');
  assert.equal(readFileSync(pointer, 'utf8'), join(host.home, 'library'), 'the pointer file stays as it was');
});

test('a folder typed into the picker and opened with Enter leaves no GTK critical; accepting chooses it', async () => {
  const typed = join(host.home, 'typed-folder');
  mkdirSync(typed);
  const criticals = () => (host.stderr.match(/Gtk-CRITICAL/g) || []).length;
  const before = criticals();
  await startCommand('quorvel_choose_folder');
  await openDialog(SELECT_FOLDER);
  const x = xdotoolOn(host.display);
  await x('windowfocus', '--sync', await findWindow(host.display, '^Choose quorvel autosave folder$'));
  // Enter on a folder typed into the location entry opens that folder.
  const matches = (check) => (d) => d.action === SELECT_FOLDER && check(d);
  let seen = null;
  const chooser = async (check) => {
    const list = await dialogsWhen((l) => l.some(matches(check)));
    seen = JSON.stringify(list);
    return list.find(matches(check));
  };
  // Keys typed before the new location entry is on screen are lost.
  await x('key', 'ctrl+l');
  assert.ok(await chooser((d) => d.typing !== null), `the location entry is open: ${seen}`);
  await x('type', '--delay', '20', `${typed}/`);
  assert.ok(await chooser((d) => d.typing === `${typed}/`), `the path is typed: ${seen}`);
  await x('key', 'Return');
  assert.ok(await chooser((d) => d.selected === typed), `the typed folder is open: ${seen}`);
  // The releases of Ctrl+L and of Enter, and a later key, each reach a
  // focus that GTK has not realized yet or no longer.
  await x('key', 'Right');
  await new Promise((r) => setTimeout(r, 300));
  assert.equal(criticals(), before, host.stderr);
  await host.request('cancel-file-dialog', { action: SELECT_FOLDER, response: 'accept' });
  assert.deepEqual(await answerOf('quorvel_choose_folder'), { value: typed });
  const pointer = join(host.home, 'config', 'app.quorvel.writer', 'quorvel-folder.txt');
  assert.equal(readFileSync(pointer, 'utf8'), typed);
});
