// The shell's own file dialogs (GtkFileChooserNative): started on the event
// loop for a command waiting on the blocking pool, with no owner window, so
// the page keeps working while one is open.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startHost } from './lib/window-host.js';

let host;
before(async () => {
  host = await startHost({ args: ['--native-dialogs'] });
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

// Waits (bounded) until the dialog the command asked for is on screen.
async function openDialogs() {
  const until = Date.now() + 30000;
  while (Date.now() < until) {
    const dialogs = await host.request('file-dialogs');
    if (dialogs.length) return dialogs;
    await new Promise((r) => setTimeout(r, 20));
  }
  return [];
}

test('opening a file: one case-insensitive "Text & Markdown" filter, the page stays usable, the choice comes back', async () => {
  const file = join(host.home, 'Import.MD');
  writeFileSync(file, '# Imported\n');
  await startCommand('quorvel_open_file');
  const [dialog] = await openDialogs();
  assert.ok(dialog, 'a file dialog opened');
  assert.equal(dialog.modal, false);
  assert.deepEqual(dialog.filters, [{
    name: 'Text & Markdown',
    matches: { 'notes.md': true, 'NOTES.MD': true, 'Draft.Markdown': true, 'a.TXT': true, 'image.png': false },
  }]);
  // The event loop is free while the writer decides.
  assert.deepEqual(await host.evaluate("return await __QUORVEL_BRIDGE__.invoke('test_echo', {})"), { echo: {}, sync: true });
  await host.request('answer-file-dialog', { path: file });
  assert.deepEqual(await answerOf('quorvel_open_file'), { value: { name: 'Import.MD', content: '# Imported\n' } });
});

test('saving: the suggested name is offered with overwrite confirmation; cancelling answers false', async () => {
  await startCommand('quorvel_save_as', { name: 'Draft.md', content: 'text' });
  const [dialog] = await openDialogs();
  assert.equal(dialog.current_name, 'Draft.md');
  assert.equal(dialog.overwrite_confirmation, true);
  await host.request('answer-file-dialog', { path: null });
  assert.deepEqual(await answerOf('quorvel_save_as'), { value: false });
});

test('choosing the library folder writes the pointer file', async () => {
  const folder = join(host.home, 'my library');
  mkdirSync(folder, { recursive: true });
  await startCommand('quorvel_choose_folder');
  const [dialog] = await openDialogs();
  assert.equal(dialog.title, 'Choose quorvel autosave folder');
  await host.request('answer-file-dialog', { path: folder });
  assert.deepEqual(await answerOf('quorvel_choose_folder'), { value: folder });
  assert.equal(readFileSync(join(host.home, 'config', 'app.quorvel.writer', 'quorvel-folder.txt'), 'utf8'), folder);
});
