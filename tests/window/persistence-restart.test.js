// Saving in the real window: an article typed into the editor reaches its
// file in the library folder with rotating backups, and after the process is
// killed (SIGKILL: nothing may depend on a clean exit) a new start brings
// back the text, the caret and the view.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { articleFiles } from './lib/stored-articles.js';
import { pageActions } from './lib/page-actions.js';
import { EDITOR_ENABLED, libraryHome, pollUntil, startReady } from './lib/window-host.js';

// One home and library for both runs; the helper's own home is per process.
const { library, env, stopAndRemove } = libraryHome('restart', { shaderCache: false });
let host = null;

after(() => stopAndRemove(host));

const { until, editorShows, editorValue, focusWindow, type } = pageActions(() => host);

const readJson = (path) => {
  try {
    return JSON.parse(readFileSync(path, 'utf8'));
  } catch {
    return null;
  }
};

// The first start asks for a folder; the scripted dialog answers the library.
const start = () => startReady({ args: ['--folder', library], env }, EDITOR_ENABLED);

// Real key presses into the focused editor of the window.
async function typeKeys(text, delayMs = 20) {
  await host.evaluate("document.querySelector('#editor').focus(); return true;");
  await focusWindow();
  const typingFrom = Date.now();
  await type(text, delayMs);
  return typingFrom;
}

test('typed, killed and started again: the library file, its backups, the text, caret and view', async () => {
  host = await start();
  await typeKeys('Plain words.');
  await editorShows('Plain words.', 'typed text');
  await until("document.querySelector('#statusSave').textContent === 'Saved'", 'first save');
  const articles = join(library, 'articles');
  const file = await pollUntil(() => articleFiles(library)?.[0], 'article file');
  assert.equal(readJson(join(articles, file)).body, 'Plain words.');

  // Each further save rotates the earlier versions into the backups. A
  // save may also start while the keys are still coming (at most 2 s after
  // the first unsaved change), so a chunk of typing makes one save or more:
  // the versions of the last look shift down by that many, and each one
  // in between holds a longer part of what was typed.
  const stem = file.replace(/\.json$/, '');
  const versions = () => [file, ...[1, 2, 3].map((n) => `${stem}.backup.${n}.json`)].map((name) => readJson(join(articles, name)));
  let before = versions();
  for (const more of [' Second.', ' Third.']) {
    const text = before[0].body + more;
    await typeKeys(more);
    await editorShows(text, 'typed text');
    await until("document.querySelector('#statusSave').textContent === 'Saved'", 'save');
    const now = versions();
    assert.equal(now[0].body, text);
    const shift = now.findIndex((doc) => doc && doc.updatedAt === before[0].updatedAt);
    const saves = shift === -1 ? now.length : shift;
    assert.ok(saves >= 1, `a save for ${JSON.stringify(more)}`);
    for (let n = 1; n < saves; n += 1) {
      const [newer, older] = [now[n - 1].body, now[n].body];
      assert.ok(newer.startsWith(older) && older.length > before[0].body.length, `save in between ${n}: ${JSON.stringify(now.map((d) => d && d.body))}`);
    }
    for (let n = saves; n < now.length; n += 1) assert.deepEqual(now[n], before[n - saves], `backup ${n} after ${saves} save(s)`);
    before = now;
  }
  assert.equal(readJson(join(articles, file)).body, 'Plain words. Second. Third.');

  // Caret and view go into the workspace memory of "prefs.json".
  await host.evaluate("const e = document.querySelector('#editor'); e.focus(); e.setSelectionRange(6, 6); e.dispatchEvent(new Event('select')); document.querySelector('#viewReview').click(); return true;");
  await pollUntil(() => {
    const prefs = readJson(join(library, 'prefs.json'));
    const entry = prefs && prefs.workspace && prefs.workspace.positions[stem];
    return entry && entry.start === 6 && entry.review === 'review' && prefs.workspace.activeId === stem;
  }, 'workspace memory in prefs.json');

  host.child.kill('SIGKILL');
  assert.equal((await host.exited).signal, 'SIGKILL');
  await host.stop();
  host = await start();
  assert.equal(await editorValue(), 'Plain words. Second. Third.');
  assert.equal(await host.evaluate("return document.querySelector('#editor').selectionStart;"), 6);
  assert.equal(await host.evaluate('return document.body.dataset.review;'), 'review');
  assert.equal(await host.evaluate("return document.querySelector('#statusSave').textContent;"), 'Saved');
});

test('typing without a pause for 10 seconds, then killed: at most the last 2 seconds are missing', async () => {
  if (!host) host = await start();
  const before = await host.evaluate("const e = document.querySelector('#editor'); e.focus(); e.setSelectionRange(e.value.length, e.value.length); return e.value;");
  // About one key every 250 ms, well inside the 800 ms quiet spell a save
  // waits for (xdotool waits half its delay after each press and release).
  const typed = ' steady typing never pauses for long, ever';
  const started = await typeKeys(typed, 500);
  host.child.kill('SIGKILL');
  const killedAfter = Date.now() - started;
  const keyMs = killedAfter / typed.length;
  assert.ok(killedAfter >= 10000, `typing took ${killedAfter} ms`);
  assert.equal((await host.exited).signal, 'SIGKILL');
  await host.stop();
  host = await start();
  const body = await editorValue();
  assert.ok(body.startsWith(before), `the earlier text survives: ${JSON.stringify(body)}`);
  const kept = body.slice(before.length);
  assert.ok(typed.startsWith(kept), `saved keys are a prefix of the typed ones: ${JSON.stringify(kept)}`);
  const lostMs = Math.round((typed.length - kept.length) * keyMs);
  assert.ok(lostMs <= 2000 + keyMs, `${typed.length - kept.length} of ${typed.length} keys (${lostMs} ms) were lost`);
});
