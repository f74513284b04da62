// An article of one paragraph of megabytes, with emoji and accents in every
// sentence, opens in the real window and takes the writer's keys, and such a
// paragraph pasted into a new article is taken in too: the typed and pasted
// words reach the article files in the library.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { articleFiles, storedArticle, storedArticles } from './lib/stored-articles.js';
import { pageActions } from './lib/page-actions.js';
import { EDITOR_ENABLED, libraryHome, pollUntil, startReady } from './lib/window-host.js';

// Three million UTF-16 code units on one line: minutes to open when WebKit
// broke the line the ordinary way, about a second since.
const SENTENCE = 'Lorem ipsum dolor sit amet, écrit naïve 😀 text. ';
const UNITS = 3 * 1024 * 1024;
const BODY = SENTENCE.repeat(Math.ceil(UNITS / SENTENCE.length)).slice(0, UNITS - (UNITS % SENTENCE.length));
// A bound for the waits only, far above the time the window needs.
const LIMIT_MS = 120000;

const { library, env, stopAndRemove } = libraryHome('long-paragraph');
let host = null;

after(() => stopAndRemove(host));

const { until, fillEditor, focusWindow, focusAtEnd, type, xdotool } = pageActions(() => host);
const start = () => startReady({ args: ['--folder', library], env, limitMs: LIMIT_MS }, EDITOR_ENABLED);

test('a one-paragraph article of three million characters opens and takes typed keys into its file', async () => {
  // A first start makes the article file; its body becomes the long line.
  host = await start();
  await fillEditor('Seed.');
  await pollUntil(() => storedArticle(library)?.body === 'Seed.', 'the seed article file');
  await host.stop();
  const file = join(library, 'articles', articleFiles(library)[0]);
  writeFileSync(file, JSON.stringify({ ...JSON.parse(readFileSync(file, 'utf8')), body: BODY }));

  host = await start();
  const opened = `document.querySelector('#editor').value.length === ${BODY.length}`;
  await until(opened, 'the long article in the editor');
  assert.ok(!BODY.includes('\n'));
  await focusAtEnd();
  await focusWindow();
  await type(' The end.');
  const typed = `${BODY} The end.`;
  await until(`document.querySelector('#editor').value.endsWith(' The end.')`, 'the typed words in the editor');
  const stored = await pollUntil(() => storedArticle(library), 'the article file holding the typed words', {
    done: (doc) => doc?.body.length === typed.length,
    last: (doc) => `: ${doc ? doc.body.length : 'none'} of ${typed.length} characters`,
    limitMs: LIMIT_MS,
  });
  assert.ok(stored.body === typed, 'the stored body is the long line and the typed words');
});

test('the same paragraph pasted into a new article is taken in and stored with the keys typed after it', async () => {
  await host.evaluate("document.getElementById('btnNew').click(); return true;");
  await until("document.querySelector('#editor').value === '' && !document.querySelector('#editor').disabled", 'the new empty article');
  const pasted = BODY.replaceAll('text.', 'words.');
  await host.evaluate(`await __QUORVEL_BRIDGE__.invoke('quorvel_copy', { text: ${JSON.stringify(pasted)} }); return true;`);
  await focusAtEnd();
  await focusWindow();
  await xdotool('key', 'ctrl+v');
  await until(`document.querySelector('#editor').value.length === ${pasted.length}`, 'the pasted paragraph in the editor');
  await type(' Pasted.');
  const typed = `${pasted} Pasted.`;
  await until(`document.querySelector('#editor').value.endsWith(' Pasted.')`, 'the typed words after the paste');
  const stored = await pollUntil(() => storedArticles(library).find((doc) => doc.body.length === typed.length), 'the new article file with the paste', { limitMs: LIMIT_MS });
  assert.ok(stored.body === typed, 'the stored body is the pasted line and the typed words');
});
