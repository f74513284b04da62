// Reviewing in the real window with the mouse: the arrows step through the
// notes and wrap, a change is applied and taken back with one undo of the
// Edit menu, a kept note is in the article file and still kept after the
// process is killed and started again, and the details dialog shows the grade.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { storedArticle } from './lib/stored-articles.js';
import { pageActions } from './lib/page-actions.js';
import { libraryHome, pollUntil, startReady } from './lib/window-host.js';

const { library, env, stopAndRemove } = libraryHome('review', { shaderCache: false });
let host = null;

after(() => stopAndRemove(host));

// Twelve plain sentences for a steady grade, then the notes to work on.
const STEADY = Array.from({ length: 12 }, (_, i) => `The small dog ran across the green field number ${i + 1}.`).join(' ');
const TEXT = `The report was written by the committee.\n\nWe really need to finish this very soon. ${STEADY}`;

async function start() {
  host = await startReady({ args: ['--folder', library], env });
}

const { until, editorShows, fillEditor, click, xdotool } = pageActions(() => host);

const position = () => host.evaluate("return document.getElementById('issuePosition').textContent;");
// A click is taken by the web process after xdotool is done: wait for its effect.
const positionIs = (text) => until(`document.getElementById('issuePosition').textContent === ${JSON.stringify(text)}`, `note ${text}`);
const excerpt = () => host.evaluate("return document.querySelector('#issues .note-excerpt')?.textContent ?? null;");
// The engine's notes show first, under "Checking … offline…": wait for the check too.
const rendered = () => until("document.getElementById('issues').getAttribute('aria-busy') === 'false' && !document.getElementById('allNotes').disabled"
  + " && !/^Checking .* offline…$/.test(document.getElementById('proofreadingStatus').textContent)", 'a rendered review')
  .catch(async (error) => {
    const shown = await host.evaluate("return [document.getElementById('issues').getAttribute('aria-busy'), document.getElementById('issues').textContent.slice(0, 200), document.getElementById('proofreadingStatus').textContent, document.body.dataset.review];");
    throw new Error(`${error.message}: ${JSON.stringify(shown)}`);
  });

test('arrows, Apply change and one undo, a kept note across a restart, and the grade in the details', async () => {
  await start();
  await fillEditor(TEXT);
  await click('#viewReview');
  await until("document.body.dataset.review === 'review'", 'the Review view');
  await rendered();
  assert.equal(await position(), '1 / 3');
  assert.equal(await excerpt(), 'was written');

  // The arrows wrap at both ends; the passage is selected and marked.
  await click('#prevIssue');
  await positionIs('3 / 3');
  assert.equal(await excerpt(), 'very');
  await click('#nextIssue');
  await positionIs('1 / 3');
  await click('#nextIssue');
  await positionIs('2 / 3');
  assert.deepEqual(await host.evaluate(`const e = document.querySelector('#editor');
    return [e.value.slice(e.selectionStart, e.selectionEnd), document.querySelector('#backdrop .active-mark').textContent];`), ['really', 'really']);

  await click('#applyNote');
  const applied = TEXT.replace('really ', '');
  await editorShows(applied, 'the applied change');
  assert.equal(await host.evaluate("return document.getElementById('copyNote').textContent;"), 'Applied. Undo with Ctrl+Z if the meaning changed.');
  await xdotool('key', 'ctrl+z');
  await editorShows(TEXT, 'the undone change');
  await pollUntil(() => storedArticle(library)?.body === TEXT, 'the restored body on disk');

  // Keep the first note: the keep reaches the article file.
  await rendered();
  for (let i = 0; i < 3 && (await excerpt()) !== 'was written'; i += 1) {
    const before = await position();
    await click('#prevIssue');
    await until(`document.getElementById('issuePosition').textContent !== ${JSON.stringify(before)}`, 'the previous note');
  }
  assert.equal(await position(), '1 / 3');
  assert.equal(await excerpt(), 'was written');
  await click('#dismissNote');
  const stored = await pollUntil(() => {
    const doc = storedArticle(library);
    return doc && doc.editorial && doc.editorial.keeps.length === 1 && doc;
  }, 'the keep on disk');
  assert.deepEqual([stored.editorial.keeps[0].ruleId, stored.editorial.keeps[0].anchor.exactText], ['passive', 'was written']);
  await until("document.querySelector('#issues .note-excerpt')?.textContent === 'really'", 'the next note');

  host.child.kill('SIGKILL');
  await host.exited;
  await host.stop();
  host = null;
  await start();
  await rendered();
  assert.equal(await host.evaluate('return document.body.dataset.review;'), 'review');
  assert.equal(await position(), '1 / 2');
  assert.equal(await host.evaluate("return document.getElementById('issueCount').textContent;"), '(2)');
  await host.evaluate(`const g = document.getElementById('findingGroup'); g.value = 'dismissed'; g.dispatchEvent(new Event('change')); return true;`);
  assert.equal(await excerpt(), 'was written');

  await click('#openMetrics');
  await until("document.getElementById('metricsDialog').open", 'the details dialog');
  const grade = await host.evaluate("return document.getElementById('gradeMain').textContent;");
  assert.match(grade, /^Estimated reading grade: \d+$/);
  assert.match(await host.evaluate("return document.getElementById('statusTime').textContent;"), /^<?\d+ min read$/);
});
