// The desk panel against a fake host: what it shows for each state of the
// snapshot, how it locks, what a failed action leaves, the close rules, and
// record texts and ids that stay text.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { harnessPage } from './lib/harness-page.js';
import { repoRoot } from './lib/page-server.js';
import { useBrowser } from './lib/use-browser.js';

const env = useBrowser({
  server: async () => ({
    mode: 'web',
    pages: { '/desk.html': await harnessPage(join(repoRoot, 'tests', 'browser', 'fixtures', 'desk-harness-entry.js')) },
  }),
});

const STAMP = '2026-01-01T00:00:00.000Z';
const record = (id, fields) => ({ id, createdAt: STAMP, updatedAt: STAMP, ...fields });
const empty = () => ({ version: 1, nextStep: '', notes: [], cuts: [], keeps: [], preserves: [], checkpoints: [], alternative: null });
const snapshotOf = (extra = {}) => ({
  article: { id: 'article-1', title: 'Field notes', body: 'One two three.' },
  editorial: empty(),
  blocked: '',
  saved: true,
  privateSession: false,
  autosave: true,
  selection: { from: 4, to: 7 },
  busy: false,
  alternativeStale: false,
  checkpointSavedIds: [],
  cutPreview: null,
  ...extra,
});

async function openPanel(snapshot, tab) {
  const page = await env.context.newPage();
  await page.goto(env.server.url('/desk.html'));
  await page.evaluate(([s, t]) => {
    window.startDesk(s);
    window.deskHost.panel.open(t);
  }, [snapshot, tab]);
  return page;
}

const text = (page, id) => page.evaluate((i) => document.getElementById(i).textContent, id);
const disabled = (page, ids) => page.evaluate((list) => list.map((id) => document.getElementById(id).disabled), ids);
const setSnapshot = (page, extra) => page.evaluate((e) => {
  Object.assign(window.deskHost.snapshot, e);
  window.deskHost.panel.render();
}, extra);

test('the title, storage and selection lines follow the snapshot', async () => {
  const page = await openPanel(snapshotOf());
  assert.equal(await text(page, 'deskArticleTitle'), 'Field notes');
  assert.equal(await text(page, 'deskSelection'), 'Selected passage: two');
  const cases = [
    [{ blocked: 'Invalid passage anchor.', privateSession: true }, 'Invalid passage anchor.'],
    [{ blocked: '', privateSession: true, saved: true }, 'Private session — working material is temporary.'],
    [{ privateSession: false, saved: true, autosave: false }, 'Writing and working material saved.'],
    [{ saved: false, autosave: false }, 'Autosave off — use Save to retain writing and working material.'],
    [{ saved: false, autosave: true }, 'Working material has unsaved changes.'],
  ];
  for (const [extra, line] of cases) {
    await setSnapshot(page, extra);
    assert.equal(await text(page, 'deskStorageStatus'), line, JSON.stringify(extra));
  }
  await setSnapshot(page, { article: { id: 'article-1', title: '', body: 'x' }, selection: { from: 0, to: 0 } });
  assert.equal(await text(page, 'deskArticleTitle'), 'Untitled article');
  assert.match(await text(page, 'deskSelection'), /^No passage selected\./);
  await page.close();
});

test('while an action is pending the panel is locked and refuses to close; a busy page locks it too', async () => {
  const page = await openPanel(snapshotOf());
  await page.evaluate(() => {
    window.deskHost.respond = () => new Promise((resolve) => { window.finishAction = resolve; });
  });
  await page.fill('#deskNextStep', 'Start with the numbers.');
  await page.click('#deskNextStepSave');
  const locked = ['deskNextStep', 'deskNextStepSave', 'deskNoteText', 'deskNoteSave', 'deskPreserveReason', 'deskCheckpointName',
    'deskCheckpointSave', 'deskAlternativeClose', 'deskPreserveSave', 'deskCutSave', 'deskClose'];
  assert.ok((await disabled(page, locked)).every(Boolean));
  assert.equal(await page.evaluate(() => document.getElementById('editorialDialog').getAttribute('aria-busy')), 'true');
  assert.equal(await page.evaluate(() => window.deskHost.panel.close()), false);
  assert.equal(await text(page, 'editorialStatus'), 'Finish the current operation before closing.');
  await page.evaluate(() => window.finishAction(true));
  await page.waitForFunction(() => !document.getElementById('deskClose').disabled);
  assert.deepEqual(await page.evaluate(() => window.deskHost.calls), [{ name: 'nextStep', payload: { text: 'Start with the numbers.' } }]);
  assert.equal(await page.evaluate(() => window.deskHost.panel.hasUnsaved()), false);

  // A workspace operation elsewhere: locked, and the dispatch says so.
  await setSnapshot(page, { busy: true });
  assert.deepEqual(await disabled(page, ['deskNoteSave', 'deskClose']), [true, true]);
  await setSnapshot(page, { busy: false, blocked: 'Invalid editorial notes.' });
  assert.deepEqual(await disabled(page, ['deskNoteSave', 'deskClose']), [true, false], 'a blocked desk can still be closed');
  assert.equal(await page.evaluate(() => window.deskHost.panel.close()), true);
  assert.equal(await page.evaluate(() => window.deskHost.closes), 1);
  await page.close();
});

test('a refused or failed action keeps its field unfinished and says why', async () => {
  const page = await openPanel(snapshotOf(), 'checkpoints');
  // The host answers false, fails with a message, or fails without one.
  const cases = [
    ['refused', ''],
    ['failed', 'The disk is full.'],
    ['failed without a message', 'That change could not be completed. Your working material is retained.'],
  ];
  await page.fill('#deskCheckpointName', 'Draft two');
  for (const [respond, status] of cases) {
    await page.evaluate((kind) => {
      window.deskHost.respond = {
        refused: () => false,
        failed: () => { throw new Error('The disk is full.'); },
        'failed without a message': () => Promise.reject(new Error('')),
      }[kind];
    }, respond);
    await page.click('#deskCheckpointSave');
    await page.waitForFunction(() => !document.getElementById('deskCheckpointSave').disabled);
    assert.equal(await text(page, 'editorialStatus'), status, respond);
    assert.equal(await page.evaluate(() => window.deskHost.panel.hasUnsaved()), true, respond);
    assert.equal(await page.inputValue('#deskCheckpointName'), 'Draft two');
  }
  // Restoring is refused before the host is asked while a field is unfinished.
  await setSnapshot(page, {
    editorial: { ...(await page.evaluate(() => window.deskHost.snapshot.editorial)), checkpoints: [record('cp-1', { name: 'Old', snapshot: { title: '', body: 'Old.' } })] },
  });
  const calls = await page.evaluate(() => window.deskHost.calls.length);
  await page.click('#desk-checkpoint-restore-cp-1');
  assert.equal(await text(page, 'editorialStatus'), 'Save or discard the unfinished fields before restoring a checkpoint.');
  assert.equal(await page.evaluate(() => window.deskHost.calls.length), calls);
  await page.close();
});

test('saving a note with an unfinished reason elsewhere keeps the desk open and the reason', async () => {
  const page = await openPanel(snapshotOf());
  await page.evaluate(() => {
    window.deskHost.respond = (name, payload, panel) => {
      window.deskHost.snapshot.editorial.notes.push({ id: 'n1', createdAt: '', updatedAt: '', text: payload.text, anchor: null });
      panel.close({ force: true });
      return true;
    };
  });
  await page.fill('#deskPreserveReason', 'Keep the hedge.');
  await page.fill('#deskNoteText', 'A thought');
  await page.click('#deskNoteSave');
  await page.waitForFunction(() => !document.getElementById('deskNoteSave').disabled);
  assert.equal(await page.evaluate(() => document.getElementById('editorialDialog').open), true);
  assert.equal(await text(page, 'editorialStatus'),
    'Your change is kept in this working copy. Save or discard the other unfinished fields before closing.');
  assert.deepEqual(await page.evaluate(() => [document.getElementById('deskNoteText').value, document.getElementById('deskPreserveReason').value]),
    ['', 'Keep the hedge.']);
  assert.equal(await page.locator('#deskNotes li').count(), 1);
  await page.close();
});

test('checkpoints and the alternative show their states', async () => {
  const checkpoints = [
    record('cp-saved', { name: 'Saved one', snapshot: { title: 'T', body: 'Body A' } }),
    record('cp-new', { name: 'New one', snapshot: { title: '', body: 'Body B' } }),
  ];
  const baseBody = 'First para has words.\r\n\t\r\nSecond para.';
  const alternative = record('alt', {
    articleId: 'article-1', baseTitle: 'Field notes', baseBody, from: 15, to: 20, original: 'words', replacement: 'prose', status: 'draft',
  });
  const editorial = { ...empty(), checkpoints, alternative };
  const page = await openPanel(snapshotOf({ editorial, checkpointSavedIds: ['cp-saved'] }), 'checkpoints');
  const states = () => page.evaluate(() => [...document.querySelectorAll('#deskCheckpoints .desk-checkpoint-state')].map((p) => p.textContent));
  assert.deepEqual(await states(), ['Saved checkpoint', 'Unsaved checkpoint']);
  assert.equal(await text(page, 'desk-checkpoint-restore-cp-new'), 'Save current version and restore');
  assert.equal(await page.locator('#deskCheckpoints li:nth-child(2) h5').textContent(), 'Untitled');
  await setSnapshot(page, { privateSession: true });
  assert.deepEqual(await states(), ['Temporary checkpoint — private session', 'Temporary checkpoint — private session']);
  assert.equal(await text(page, 'desk-checkpoint-restore-cp-new'), 'Keep temporary copy and restore');

  await page.click('#deskTab-alternative');
  assert.equal(await text(page, 'deskAlternativeParagraph'), 'First para has words.');
  assert.equal(await text(page, 'deskAlternativePreview'), 'First para has prose.');
  assert.equal(await text(page, 'deskAlternativeContext'), baseBody);
  assert.equal(await page.inputValue('#deskAlternativeText'), 'prose');
  const altState = async () => ({
    line: await text(page, 'deskAlternativeState'),
    close: await text(page, 'deskAlternativeClose'),
    disabled: await disabled(page, ['deskAlternativeText', 'deskAlternativeSave', 'deskAlternativeApply', 'deskAlternativeRetarget']),
    retargetHidden: await page.evaluate(() => document.getElementById('deskAlternativeRetarget').hidden),
  });
  assert.deepEqual(await altState(), {
    line: 'Ordinary article exports contain the manuscript. This alternative stays private until you apply it.',
    close: 'Keep original and close', disabled: [false, false, false, false], retargetHidden: false,
  });
  await setSnapshot(page, { alternativeStale: true });
  assert.deepEqual(await altState(), {
    line: 'The manuscript has changed. Your alternative is retained; select a target and retarget before applying.',
    close: 'Keep original and close', disabled: [false, false, true, false], retargetHidden: false,
  });
  await setSnapshot(page, { editorial: { ...editorial, alternative: { ...alternative, status: 'applied' } } });
  assert.deepEqual(await altState(), {
    line: 'Applied to the manuscript. The original and your replacement remain here until you close this experiment.',
    close: 'Close experiment', disabled: [true, true, true, true], retargetHidden: true,
  });
  await page.close();
});

test('record texts and ids stay text, and the focus stays on a rebuilt item button', async () => {
  const odd = 'x"] [id=deskClose';
  const note = record(odd, { text: '<img src=x onerror="window.hit=1">', anchor: null });
  const page = await openPanel(snapshotOf({ editorial: { ...empty(), notes: [note] } }));
  assert.equal(await page.locator('#deskNotes .desk-record').textContent(), note.text);
  assert.equal(await page.evaluate(() => document.querySelectorAll('#deskNotes img').length), 0);
  await page.evaluate((id) => document.getElementById(`desk-note-delete-${id}`).focus(), odd);
  await page.evaluate(() => window.deskHost.panel.render());
  assert.equal(await page.evaluate(() => document.activeElement.id), `desk-note-delete-${odd}`);

  // Editing a note over an unfinished one asks first; Cancel keeps the draft.
  await page.fill('#deskNoteText', 'draft');
  page.once('dialog', (dialog) => dialog.dismiss());
  await page.evaluate((id) => document.getElementById(`desk-note-edit-${id}`).click(), odd);
  assert.equal(await page.inputValue('#deskNoteText'), 'draft');
  page.once('dialog', (dialog) => dialog.accept());
  await page.evaluate((id) => document.getElementById(`desk-note-edit-${id}`).click(), odd);
  assert.deepEqual(await page.evaluate(() => [document.getElementById('deskNoteText').value, document.activeElement.id,
    document.getElementById('deskNoteSave').textContent, document.getElementById('deskNoteCancel').hidden]),
  [note.text, 'deskNoteText', 'Save note changes', false]);
  assert.equal(await page.evaluate(() => window.deskHost.panel.hasUnsaved()), false);
  await page.close();
});
