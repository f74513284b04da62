// Writing in the real window as a writer does, keys from xdotool: Ctrl+Z and
// Ctrl+Shift+Z take back and bring back whole typed runs, a paste is an undo
// step of its own, the article file follows every step; a paste at the end
// scrolls to the caret and the Read view leaves the page where it was.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { storedArticle } from './lib/stored-articles.js';
import { pageActions } from './lib/page-actions.js';
import { EDITOR_ENABLED, libraryHome, pollUntil, startReady } from './lib/window-host.js';

let host;
// The first start asks for a folder; the scripted dialog answers this one.
const { library, stopAndRemove } = libraryHome('undo');

before(async () => {
  host = await startReady({ args: ['--folder', library] }, EDITOR_ENABLED);
  await focusWindow();
});

after(() => stopAndRemove(host));

const { until, editorShows, editorValue, focusWindow, focusAtEnd, type, xdotool } = pageActions(() => host);

// The open article's file, once its save of `body` has landed.
const fileHolds = (body) => pollUntil(() => storedArticle(library)?.body === body, `article file holding ${JSON.stringify(body)}`);

// Presses the keys, then waits for the editor to show `shown` and the file
// to hold it.
async function pressUntil(keys, shown) {
  await xdotool('key', keys);
  await editorShows(shown, `${keys} to show ${JSON.stringify(shown)}`);
  await fileHolds(shown);
}

async function typeInto(selector, text) {
  await host.evaluate(`document.querySelector(${JSON.stringify(selector)}).focus(); return true;`);
  await type(text, 20);
}

// The writer's clipboard, through the shell's own clipboard facility.
const copy = (text) => host.evaluate(`await __QUORVEL_BRIDGE__.invoke('quorvel_copy', { text: ${JSON.stringify(text)} }); return true;`);

test('Ctrl+Z takes back the typed run and Ctrl+Shift+Z brings it back; the file follows', async () => {
  const typed = 'A sentence typed in one run.';
  await typeInto('#editor', typed);
  await editorShows(typed, 'typed text');
  await fileHolds(typed);
  await pressUntil('ctrl+z', '');
  await pressUntil('ctrl+shift+z', typed);
});

test('a paste between two typed runs is an undo step of its own; one Ctrl+Z takes back each', async () => {
  const start = await editorValue();
  await focusAtEnd();
  await copy(' Pasted words.');
  const steps = [start, `${start} Before.`, `${start} Before. Pasted words.`, `${start} Before. Pasted words. Then typed.`];
  await type(' Before.', 20);
  await editorShows(steps[1], 'typed text');
  await xdotool('key', 'ctrl+v');
  await editorShows(steps[2], 'the paste');
  await type(' Then typed.', 20);
  await editorShows(steps[3], 'typed text');
  await fileHolds(steps[3]);
  for (const shown of [steps[2], steps[1], steps[0]]) await pressUntil('ctrl+z', shown);
  await pressUntil('ctrl+shift+z', steps[1]);
});

test('in the title Ctrl+Z takes back the typing there and leaves the body', async () => {
  const body = await editorValue();
  await typeInto('#docTitle', 'Working title');
  await until("document.querySelector('#docTitle').value === 'Working title'", 'typed title');
  await xdotool('key', 'ctrl+z');
  await until("document.querySelector('#docTitle').value === ''", 'the title taken back');
  assert.equal(await editorValue(), body);
});

test('a long paste at the end scrolls to the caret; Read with the caret at the start keeps the page', async () => {
  await focusAtEnd();
  await copy(`\n${'A pasted line of words.\n'.repeat(300)}`);
  await xdotool('key', 'ctrl+v');
  await until("document.querySelector('#editor').value.endsWith('A pasted line of words.\\n')", 'the paste');
  assert.ok(await host.evaluate(`const e = document.querySelector('#editor');
    return e.scrollHeight > 2 * e.clientHeight && e.scrollTop + e.clientHeight >= e.scrollHeight - 40;`), 'the caret is in view');

  // Opened as a writer clicks it, at the top of the page and a little down.
  for (const top of [0, 40]) {
    const scrolled = await host.evaluate(`document.querySelector('#viewWrite').click();
      document.querySelector('#editor').setSelectionRange(0, 0);
      window.scrollTo(0, ${top});
      return window.scrollY;`);
    await host.evaluate("document.querySelector('#viewPreview').click(); return true;");
    await until("document.body.dataset.preview === 'true'", 'the Read view');
    await new Promise((r) => setTimeout(r, 100));
    assert.equal(await host.evaluate('return window.scrollY;'), scrolled, `scrolled to ${top}`);
  }
});
