// The writer's keys in the real window: Ctrl+B on a selected word, undone
// and redone, each proved by the article file on disk; Ctrl+F through the Edit menu's accelerator opens the find bar,
// typing finds, Escape closes it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { onlyArticle } from './lib/stored-articles.js';
import { pageActions } from './lib/page-actions.js';
import { libraryHome, startReady, untilTrue } from './lib/window-host.js';

const { library, env, stopAndRemove } = libraryHome('keys');
let host = null;

const { pageHas, focusWindow, type, xdotool } = pageActions(() => host);

// The editor shows the text and the article file holds it.
async function shownAndStored(text, what) {
  await pageHas(`document.querySelector('#editor').value === ${JSON.stringify(text)}`, `${what} in the editor`);
  await untilTrue(() => onlyArticle(library)?.body === text, `${what} on disk`);
}

before(async () => {
  host = await startReady({ args: ['--folder', library], env });
  await focusWindow();
});

after(() => stopAndRemove(host));

test('Ctrl+B bolds the selected word; undo and redo take it back and again, on disk too', async () => {
  await host.evaluate("document.querySelector('#editor').focus(); return true;");
  await type('Make this bold.');
  await shownAndStored('Make this bold.', 'the typed text');
  await host.evaluate("document.querySelector('#editor').setSelectionRange(5, 9); return true;");
  await xdotool('key', 'ctrl+b');
  await shownAndStored('Make **this** bold.', 'the bold word');
  assert.deepEqual(await host.evaluate("const e = document.querySelector('#editor'); return [e.selectionStart, e.selectionEnd];"), [13, 13]);
  await xdotool('key', 'ctrl+z');
  await shownAndStored('Make this bold.', 'the undone text');
  await xdotool('key', 'ctrl+shift+z');
  await shownAndStored('Make **this** bold.', 'the redone text');
});

test('Ctrl+F opens the find bar through the menu, typing finds, Escape closes it', async () => {
  await host.evaluate("const e = document.querySelector('#editor'); e.focus(); e.setSelectionRange(0, 0); return true;");
  await xdotool('key', 'ctrl+f');
  await pageHas("!document.querySelector('#findBar').hidden && document.activeElement.id === 'findInput'", 'an open find bar');
  await type('BOLD');
  // "B" alone has one match too: wait for the search of the whole query.
  await pageHas("document.querySelector('#findInput').value === 'BOLD' && document.querySelector('#findCount').textContent === '1 of 1' && (() => { const e = document.querySelector('#editor'); return e.selectionEnd - e.selectionStart === 4; })()", 'the count');
  const selected = await host.evaluate("const e = document.querySelector('#editor'); return e.value.slice(e.selectionStart, e.selectionEnd);");
  assert.equal(selected, 'bold');
  await xdotool('key', 'Escape');
  await pageHas("document.querySelector('#findBar').hidden && document.activeElement.id === 'editor'", 'a closed find bar');
  assert.equal(await host.evaluate("return document.querySelector('#findInput').value;"), 'BOLD');
});
