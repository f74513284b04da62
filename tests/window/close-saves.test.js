// Closing the real window right after typing: the close guard holds the
// close until the page has stored the edit (younger than the save delay),
// the process ends with code 0, the article file holds every character, and
// the next start brings the text back. Both ways of closing: Ctrl+W (the
// File menu's Close) and the window manager's close request.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { existsSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { articleFiles, readArticle } from './lib/stored-articles.js';
import { findWindow, libraryHome, productBinary, startHost, startXvfb } from './lib/window-host.js';

const run = promisify(execFile);
const LIMIT_MS = 30000;

const { library, env, stopAndRemove } = libraryHome('close');
let host = null;

after(() => stopAndRemove(host));

async function until(expression, what) {
  const end = Date.now() + LIMIT_MS;
  for (;;) {
    if (await host.evaluate(`return Boolean(${expression});`)) return;
    if (Date.now() > end) throw new Error(`no ${what} within ${LIMIT_MS} ms`);
    await new Promise((r) => setTimeout(r, 25));
  }
}

async function start() {
  // The first start asks for a folder; the scripted dialog answers the library.
  host = await startHost({ args: ['--folder', library], env });
  await host.loaded();
  await until("!document.querySelector('#editor').disabled && window.QuorvelWorkspace", 'start-up');
}

const xdotool = (...args) => run('xdotool', args, { env: { ...process.env, DISPLAY: host.display }, timeout: LIMIT_MS });

// Real key presses into the editor, then at once the close request.
async function typeThenClose(text, closer) {
  await host.evaluate("const e = document.querySelector('#editor'); e.focus(); e.setSelectionRange(e.value.length, e.value.length); return true;");
  const window = await findWindow(host.display);
  await xdotool('windowfocus', '--sync', window);
  await xdotool('type', '--delay', '5', text);
  if (closer === 'ctrl+w') await xdotool('key', 'ctrl+w');
  else await host.request('close');
}

function storedBody(folder = library) {
  const files = articleFiles(folder);
  if (!files) return null;
  assert.equal(files.length, 1, `one article file: ${files}`);
  return readArticle(folder, files[0]).body;
}

test('typed and closed at once: exit code 0, the file holds every character, and the text comes back', async () => {
  let expected = '';
  for (const [closer, typed] of [['ctrl+w', 'Closed with the keys.'], ['window manager', ' Closed by the frame.']]) {
    await start();
    assert.equal(await host.evaluate("return document.querySelector('#editor').value;"), expected, `text back before ${closer}`);
    await typeThenClose(typed, closer);
    const outcome = await host.waitExit();
    assert.deepEqual(outcome, { code: 0, signal: null }, closer);
    expected += typed;
    assert.equal(storedBody(), expected, closer);
    await host.stop();
    host = null;
  }
  await start();
  assert.equal(await host.evaluate("return document.querySelector('#editor').value;"), expected);
});

// The product binary itself, driven only by the keyboard and the mouse: the
// library is configured beforehand, start-up is done once it wrote
// "prefs.json", and a click into the middle of the window reaches the editor.
test('the product binary: typed, Ctrl+W, exit code 0; started again the text is there to write on', async () => {
  const xvfb = await startXvfb();
  const own = libraryHome('window');
  const folder = own.library;
  const config = join(own.env.XDG_CONFIG_HOME, 'app.quorvel.writer');
  mkdirSync(config, { recursive: true });
  writeFileSync(join(config, 'quorvel-folder.txt'), folder);
  const display = { ...process.env, DISPLAY: xvfb.display };
  const x = (...args) => run('xdotool', args, { env: display, timeout: LIMIT_MS });
  let child = null;
  try {
    let expected = '';
    for (const typed of ['Product words.', ' And more after the restart.']) {
      rmSync(join(folder, 'prefs.json'), { force: true });
      child = spawn(productBinary(), [], { env: { ...display, ...own.env, WAYLAND_DISPLAY: '', GDK_BACKEND: 'x11', NO_AT_BRIDGE: '1' }, stdio: 'ignore' });
      const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
      const window = await findWindow(xvfb.display);
      const end = Date.now() + LIMIT_MS;
      while (!existsSync(join(folder, 'prefs.json'))) {
        if (Date.now() > end) throw new Error('start-up wrote no prefs.json');
        await new Promise((r) => setTimeout(r, 25));
      }
      await x('windowfocus', '--sync', window);
      await x('mousemove', '--window', window, '590', '420');
      await x('click', '1');
      await x('key', 'ctrl+End');
      await x('type', '--delay', '5', typed);
      await x('key', 'ctrl+w');
      assert.deepEqual(await exited, { code: 0, signal: null });
      child = null;
      expected += typed;
      // One article file holding both: the second start had the first text in its editor.
      assert.equal(storedBody(folder), expected);
    }
  } finally {
    if (child) child.kill('SIGKILL');
    xvfb.stop();
    own.remove();
  }
});
