// Two windows on one library (two accounts' settings naming the same folder,
// so neither start is turned away): the article file on disk is the proof
// that a window saying "Saved" holds the stored text. The window that saves
// over a version it never saw is refused, keeps its text, and says so; after
// "Retry library" it may store its text, and the other version is the newest
// backup.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { onlyArticle, storedArticle } from './lib/stored-articles.js';
import { pageActions } from './lib/page-actions.js';
import { libraryHome, startReady, tempHome, untilTrue } from './lib/window-host.js';

const first = libraryHome('two-windows', { shaderCache: false });
const second = tempHome('two-windows-second', { MESA_SHADER_CACHE_DISABLE: 'true' });
const { library } = first;
const hosts = { A: null, B: null };

after(async () => {
  if (hosts.B) await hosts.B.stop();
  second.remove();
  await first.stopAndRemove(hosts.A);
});

const actions = { A: pageActions(() => hosts.A), B: pageActions(() => hosts.B) };
const start = (env) => startReady({ args: ['--folder', library], env });

const SAVE_LINE = "document.querySelector('#statusSave')";
const savedText = (name) => actions[name].until(`${SAVE_LINE}.textContent === 'Saved'`, `"Saved" in ${name}`);
const failedText = (name) =>
  actions[name].until(`${SAVE_LINE}.dataset.failed === 'true' && ${SAVE_LINE}.textContent`, `a failed save in ${name}`);
const stored = () => onlyArticle(library)?.body;

// Every window that says "Saved" holds what the article file holds.
async function noFalseSaved() {
  for (const name of ['A', 'B']) {
    const seen = await hosts[name].evaluate(
      `return { line: ${SAVE_LINE}.textContent, text: document.querySelector('#editor').value };`,
    );
    if (seen.line === 'Saved') assert.equal(seen.text, stored(), `${name} says "Saved" for text that is not on disk`);
  }
}

async function write(name, text) {
  await actions[name].fillEditor(text);
  await actions[name].editorShows(text, `${JSON.stringify(text)} in ${name}`);
}

test('of two windows on one library only the one that saw the stored file saves; the other keeps its text', async () => {
  hosts.A = await start(first.env);
  await write('A', 'alpha one');
  await savedText('A');
  await untilTrue(() => stored() === 'alpha one' || stored(), 'the first text on disk');

  hosts.B = await start(second.env);
  await actions.B.editorShows('alpha one', 'the stored article in B');

  await write('A', 'alpha one A-two');
  await savedText('A');
  assert.equal(stored(), 'alpha one A-two');

  await write('B', 'alpha one B-three');
  assert.equal(await failedText('B'), 'Saving failed — export your article to keep a copy.');
  const banner = await hosts.B.evaluate("return document.querySelector('#libraryRecoveryMessage').textContent;");
  assert.match(banner, /was changed outside this window since it was last read or saved here/);
  assert.equal(stored(), 'alpha one A-two');
  assert.equal(await actions.B.editorValue(), 'alpha one B-three');
  await noFalseSaved();

  // A wrote the file last: it goes on saving; B goes on being refused.
  await write('A', 'alpha one A-two A-four');
  await savedText('A');
  await write('B', 'alpha one B-three B-five');
  await failedText('B');
  assert.equal(stored(), 'alpha one A-two A-four');
  await noFalseSaved();

  // B reads the library again: its text is stored, A's is the newest backup,
  // and now A is the window that is refused.
  await actions.B.click('#retryLibrary', { block: 'nearest' });
  await savedText('B');
  assert.equal(stored(), 'alpha one B-three B-five');
  assert.equal(storedArticle(library, '.backup.1.json')?.body, 'alpha one A-two A-four');
  await write('A', 'alpha one A-six');
  await failedText('A');
  assert.equal(stored(), 'alpha one B-three B-five');
  await noFalseSaved();
});
