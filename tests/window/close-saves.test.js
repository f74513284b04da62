// Closing the real window right after typing: the close guard holds the
// close until the page has stored the edit (younger than the save delay),
// the process ends with code 0, the article file holds every character, and
// the next start brings the text back. Both ways of closing: Ctrl+W (the
// File menu's Close) and the window manager's close request.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { articleFiles, readArticle } from './lib/stored-articles.js';
import { pageActions } from './lib/page-actions.js';
import { findWindow, libraryHome, pollUntil, productBinary, startReady, startXvfb, xdotoolOn } from './lib/window-host.js';

const { library, env, stopAndRemove } = libraryHome('close');
let host = null;

after(() => stopAndRemove(host));

const { editorValue, focusAtEnd, focusWindow, type, xdotool } = pageActions(() => host);

async function start() {
  // The first start asks for a folder; the scripted dialog answers the library.
  host = await startReady({ args: ['--folder', library], env });
}

// Real key presses into the editor, then at once the close request.
async function typeThenClose(text, closer) {
  await focusAtEnd();
  await focusWindow();
  await type(text);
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
    assert.equal(await editorValue(), expected, `text back before ${closer}`);
    await typeThenClose(typed, closer);
    const outcome = await host.waitExit();
    assert.deepEqual(outcome, { code: 0, signal: null }, closer);
    expected += typed;
    assert.equal(storedBody(), expected, closer);
    await host.stop();
    host = null;
  }
  await start();
  assert.equal(await editorValue(), expected);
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
  const x = xdotoolOn(xvfb.display);
  let child = null;
  try {
    let expected = '';
    for (const typed of ['Product words.', ' And more after the restart.']) {
      rmSync(join(folder, 'prefs.json'), { force: true });
      child = spawn(productBinary(), [], { env: { ...display, ...own.env, WAYLAND_DISPLAY: '', GDK_BACKEND: 'x11', NO_AT_BRIDGE: '1' }, stdio: 'ignore' });
      const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
      const window = await findWindow(xvfb.display);
      await pollUntil(() => existsSync(join(folder, 'prefs.json')), 'prefs.json from the start-up');
      // The product has no test channel: the article file shows that the
      // keys reached the editor. A click taken before the page took input
      // leaves the file as it was, and is given again.
      for (let attempt = 1; ; attempt += 1) {
        await x('windowfocus', '--sync', window);
        await x('mousemove', '--window', window, '590', '420');
        await x('click', '1');
        await x('key', 'ctrl+End');
        await x('type', '--delay', '5', typed);
        const bodyNow = () => (articleFiles(folder)?.length ? storedBody(folder) : '');
        const stored = await pollUntil(bodyNow, 'the typed text on disk', {
          done: (body) => body === expected + typed, limitMs: 5000,
        }).catch(bodyNow);
        if (stored === expected + typed) break;
        assert.equal(stored, expected, 'only part of the typed text reached the editor');
        assert.ok(attempt < 3, 'no click reached the editor');
      }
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
