// The writing desk in the real window, with the mouse and the keyboard: a
// note on a selected passage, a cut taken back by one undo, an applied
// alternative, and a checkpoint restore whose article file holds both
// checkpoints while its first backup holds the version before the restore;
// after the process is killed and started again all of it is on the desk.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { pageActions } from './lib/page-actions.js';
import { storedArticle } from './lib/stored-articles.js';
import { libraryHome, pollUntil, startReady } from './lib/window-host.js';

// The library outlives the process; each start gets a home of its own.
const { library, stopAndRemove } = libraryHome('desk');
let host = null;

after(() => stopAndRemove(host));

const TEXT = 'The opening claim is bold.\n\nThis sentence can go entirely. The ending stays.';

// The article file (or a backup of it) once it parses and passes `check`.
const untilStored = (check, what, suffix = '.json') => pollUntil(() => storedArticle(library, suffix), what, {
  done: (doc) => doc && check(doc),
  last: (doc) => `: ${JSON.stringify(doc)}`,
});

async function start() {
  host = await startReady({ args: ['--folder', library] });
}

const { until, editorShows, editorValue, fillEditor, focusAtEnd, click, type, typeInto, openMoreMenu } = pageActions(() => host);
const deskOpen = () => host.evaluate("return document.getElementById('editorialDialog').open;");

// Selects `passage` in the editor, then opens the desk from the More menu.
async function openDeskOn(passage, tab) {
  await host.evaluate(`const e = document.querySelector('#editor');
    const at = e.value.indexOf(${JSON.stringify(passage)});
    e.focus();
    e.setSelectionRange(at, at + ${passage.length});
    return true;`);
  await openMoreMenu();
  await click('#openEditorial');
  await until("document.getElementById('editorialDialog').open", 'the open desk');
  if (tab) await click(`#deskTab-${tab}`);
}

test('a note, a cut undone, an alternative and a checkpoint restore, all on the desk after a restart', async () => {
  await start();
  await fillEditor(TEXT);
  await untilStored((doc) => doc.body === TEXT, 'the typed text on disk');

  // A note on the selected claim.
  await openDeskOn('claim is bold');
  assert.equal(await host.evaluate("return document.getElementById('deskNotePassage').checked;"), true);
  await typeInto('#deskNoteText', 'Needs a source.');
  await click('#deskNoteSave');
  await until("!document.getElementById('editorialDialog').open", 'the desk closed after the note');
  let doc = await untilStored((d) => d.editorial && d.editorial.notes.length === 1, 'the note on disk');
  assert.deepEqual([doc.editorial.notes[0].text, doc.editorial.notes[0].anchor.exactText], ['Needs a source.', 'claim is bold']);

  // A cut, then one undo from the Edit menu.
  const cutText = 'This sentence can go entirely. ';
  await openDeskOn(cutText, 'cuts');
  await click('#deskCutSave');
  const withoutCut = TEXT.replace(cutText, '');
  await editorShows(withoutCut, 'the cut passage removed');
  await untilStored((d) => d.body === withoutCut && d.editorial.cuts.length === 1, 'the cut on disk');
  // The Edit menu's Undo: the web view does not take Ctrl+Z in the window yet.
  await host.request('predefined', { action: 'undo' });
  await editorShows(TEXT, 'the undone cut');
  doc = await untilStored((d) => d.body === TEXT, 'the restored text on disk');
  assert.equal(doc.editorial.cuts[0].text, cutText, 'the saved cut stays');

  // An alternative for the ending, applied.
  await openDeskOn('The ending stays.', 'alternative');
  await click('#deskAlternativeStart');
  await until("!document.getElementById('deskAlternativeActive').hidden", 'the alternative started');
  await typeInto('#deskAlternativeText', 'The ending changes.');
  await click('#deskAlternativeSave');
  await until("!document.getElementById('deskAlternativeApply').disabled", 'a saved alternative');
  await click('#deskAlternativeApply');
  const applied = TEXT.replace('The ending stays.', 'The ending changes.');
  await editorShows(applied, 'the applied alternative');
  await untilStored((d) => d.body === applied && d.editorial.alternative.status === 'applied', 'the alternative on disk');

  // A checkpoint, a change, and the restore.
  await openDeskOn('opening', 'checkpoints');
  await typeInto('#deskCheckpointName', 'Before polishing');
  await click('#deskCheckpointSave');
  await untilStored((d) => d.editorial.checkpoints.length === 1, 'the checkpoint on disk');
  await click('#deskClose');
  await until("!document.getElementById('editorialDialog').open", 'the closed desk');
  await focusAtEnd();
  await type(' Extra.');
  const changed = `${applied} Extra.`;
  await untilStored((d) => d.body === changed, 'the change on disk');
  await openDeskOn('opening', 'checkpoints');
  await click('#deskCheckpoints li:first-child button[id^="desk-checkpoint-restore-"]');
  await until(`!window.document.getElementById('editorialDialog').open && document.querySelector('#editor').value === ${JSON.stringify(applied)}`, 'the restored text');
  const names = ['Before polishing', 'Before restoring “Before polishing”'];
  doc = await untilStored((d) => d.body === applied && d.editorial.checkpoints.length === 2, 'the restored article on disk');
  assert.deepEqual(doc.editorial.checkpoints.map((c) => c.name), names);
  const backup = storedArticle(library, '.backup.1.json');
  assert.deepEqual([backup.body, backup.editorial.checkpoints.map((c) => c.name)], [changed, names]);
  await until("document.getElementById('statusSave').textContent === 'Saved'", 'the restored article saved');

  host.child.kill('SIGKILL');
  await host.exited;
  await host.stop();
  host = null;
  await start();
  assert.equal(await editorValue(), applied);
  await openDeskOn('opening');
  const desk = await host.evaluate(`const items = (id) => [...document.querySelectorAll('#' + id + ' li h4')].map((h) => h.textContent);
    return {
      notes: [...document.querySelectorAll('#deskNotes .desk-record')].map((p) => p.textContent),
      cuts: [...document.querySelectorAll('#deskCuts li > .desk-excerpt')].map((p) => p.textContent),
      checkpoints: items('deskCheckpoints'),
      states: [...document.querySelectorAll('#deskCheckpoints .desk-checkpoint-state')].map((p) => p.textContent),
      alternative: document.getElementById('deskAlternativeState').textContent,
      storage: document.getElementById('deskStorageStatus').textContent,
    };`);
  assert.deepEqual(desk, {
    notes: ['Needs a source.'],
    cuts: [cutText],
    checkpoints: names,
    states: ['Saved checkpoint', 'Saved checkpoint'],
    alternative: 'Applied to the manuscript. The original and your replacement remain here until you close this experiment.',
    storage: 'Writing and working material saved.',
  });
  assert.equal(await deskOpen(), true);
});
