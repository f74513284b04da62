// The writing desk on the real page in web mode: what it offers with nothing
// selected, a cut and an inserted cut each taken back by one native undo,
// the alternative with its paragraph, checkpoint restores that save twice
// (or nothing, in a private session), the refusals and the close question.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { appHarnessServer } from './lib/app-harness.js';
import { openPage } from './lib/open-page.js';
import {
  STAMP, answerNext, clickItem, deskArticle, deskOpen, editorValue, material, openDesk, openStored, select, stateOf, stored, text,
} from './lib/desk-page.js';
import { useBrowser } from './lib/use-browser.js';

const env = useBrowser({ server: appHarnessServer, host: { mode: 'host' } });

const disabled = (page, ids) => page.evaluate((list) => list.map((id) => document.getElementById(id).disabled), ids);
const undo = async (page) => {
  await page.waitForFunction(() => document.activeElement.id === 'editor');
  await page.keyboard.press('Control+z');
};

test('with nothing selected the passage controls are off, and a note goes on the whole article', async () => {
  const page = await openStored(env, deskArticle('Plain text here.'));
  await select(page, 3, 3);
  await openDesk(page);
  assert.equal(await text(page, 'deskSelection'),
    'No passage selected. Close this panel and select prose to attach a note, save a cut or try an alternative.');
  assert.equal(await page.evaluate(() => document.getElementById('deskNotePassage').checked), false);
  assert.deepEqual(await disabled(page, ['deskNotePassage', 'deskPreserveSave', 'deskCutSave', 'deskAlternativeStart']), [true, true, true, true]);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'deskTab-notes');

  // An empty note is refused before anything is asked of the page.
  await page.click('#deskNoteSave');
  assert.equal(await text(page, 'editorialStatus'), 'Write a note before saving it.');
  await page.fill('#deskNoteText', 'Check the <b>dates</b>.');
  await page.click('#deskNoteSave');
  assert.equal(await deskOpen(page), false, 'saving a note closes the desk');
  const state = await stateOf(page);
  const [note] = state.editorial.notes;
  assert.deepEqual([note.text, note.anchor], ['Check the <b>dates</b>.', null]);
  assert.match(note.id, /^article-[0-9a-f-]{36}$/);
  assert.notEqual(state.updatedAt, STAMP);
  // Back in the editor where the writer was.
  assert.deepEqual(await page.evaluate(() => {
    const e = document.getElementById('editor');
    return [document.activeElement.id, e.selectionStart, e.selectionEnd];
  }), ['editor', 3, 3]);

  await openDesk(page);
  assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#deskNotes li')].map((li) => li.textContent)),
    ['NoteCheck the <b>dates</b>.Whole-article noteEdit noteDelete note']);
  await page.close();
});

test('a cut leaves the text as one native undo step and captures the note it overlaps', async () => {
  const body = 'Alpha beta.\r\n\r\nGamma delta epsilon.\r\n';
  const anchor = { from: 21, to: 34, exactText: 'delta epsilon', before: body.slice(0, 21), after: '.\r\n', detached: false };
  const note = { id: 'note-1', createdAt: STAMP, updatedAt: STAMP, text: 'Too vague', anchor };
  const page = await openStored(env, deskArticle(body, { editorial: material({ notes: [note] }) }));
  // "Gamma delta" on screen; the body has CR LF before it.
  await select(page, 13, 24);
  await openDesk(page, 'cuts');
  assert.equal(await text(page, 'deskSelection'), 'Selected passage: Gamma delta');
  await page.click('#deskCutSave');
  assert.equal(await deskOpen(page), false);
  assert.equal(await editorValue(page), 'Alpha beta.\n\n epsilon.\n');
  let state = await stateOf(page);
  assert.equal(state.body, 'Alpha beta.\r\n\r\n epsilon.\r\n');
  const [cut] = state.editorial.cuts;
  assert.deepEqual(
    [cut.text, cut.sourceArticleId, cut.sourceTitle, cut.before, cut.after],
    ['Gamma delta', 'article-desk', 'Desk test', 'Alpha beta.\r\n\r\n', ' epsilon.\r\n'],
  );
  assert.deepEqual(cut.annotations, [{ kind: 'note', text: 'Too vague', anchor }]);
  assert.equal(state.editorial.notes.length, 1, 'the note itself stays');

  await undo(page);
  await page.waitForFunction((b) => window.__quorvel.page.state.body === b, body);
  assert.equal(await editorValue(page), 'Alpha beta.\n\nGamma delta epsilon.\n');
  state = await stateOf(page);
  assert.equal(state.editorial.cuts.length, 1, 'the saved cut stays in the drawer');
  assert.equal(state.editorial.notes[0].anchor.exactText, 'delta epsilon');
  await page.close();
});

test('a saved cut goes in before the selected range, and one undo takes out exactly it', async () => {
  const cut = {
    id: 'cut-"1"', createdAt: STAMP, updatedAt: STAMP, text: 'inserted ', sourceArticleId: 'article-old',
    sourceTitle: 'Older ARTICLE', before: '', after: '', annotations: [],
  };
  const body = 'Keep this range here.';
  const page = await openStored(env, deskArticle(body, { editorial: material({ cuts: [cut] }) }));
  await select(page, 5, 15);
  await openDesk(page, 'cuts');
  // The search finds a cut by its source title, whatever the case.
  await page.fill('#deskCutSearch', 'older article');
  assert.equal(await page.locator('#deskCuts li h4').textContent(), 'Older ARTICLE');
  await page.fill('#deskCutSearch', 'nowhere');
  assert.equal(await page.locator('#deskCuts li').textContent(), 'No saved cuts match this search.');
  await page.fill('#deskCutSearch', '');

  await clickItem(page, 'desk-cut-preview-', cut.id);
  assert.deepEqual(await page.evaluate(() => [
    document.getElementById('deskCutPreview').hidden,
    document.getElementById('deskCutBefore').textContent,
    document.getElementById('deskCutAfter').textContent,
  ]), [false, body, 'Keep inserted this range here.']);
  await page.click('#deskCutApply');
  assert.equal(await deskOpen(page), false);
  assert.equal(await editorValue(page), 'Keep inserted this range here.');
  assert.equal((await stateOf(page)).editorial.cuts.length, 1);
  await undo(page);
  await page.waitForFunction((b) => window.__quorvel.page.state.body === b, body);
  assert.equal(await editorValue(page), body);

  // Inserting again needs a fresh preview.
  await openDesk(page, 'cuts');
  assert.equal(await page.evaluate(() => document.getElementById('deskCutPreview').hidden), true);
  await page.close();
});

test('the alternative shows its own paragraph, applies as one undo step, and an empty one deletes the passage', async () => {
  const body = 'First paragraph has a clumsy phrase.\n \nSecond paragraph stays.';
  const page = await openStored(env, deskArticle(body));
  await select(page, 20, 35);
  await openDesk(page, 'alternative');
  await page.click('#deskAlternativeStart');
  assert.equal(await text(page, 'deskAlternativeOriginal'), 'a clumsy phrase');
  assert.equal(await text(page, 'deskAlternativeParagraph'), 'First paragraph has a clumsy phrase.');
  assert.equal(await text(page, 'deskAlternativeContext'), body);
  await page.fill('#deskAlternativeText', 'one neat phrase');
  assert.deepEqual(await disabled(page, ['deskAlternativeApply', 'deskAlternativeRetarget']), [true, true], 'a draft must be saved first');
  await page.click('#deskAlternativeSave');
  assert.equal(await text(page, 'deskAlternativePreview'), 'First paragraph has one neat phrase.');
  await page.click('#deskAlternativeApply');
  assert.equal(await deskOpen(page), false);
  const applied = body.replace('a clumsy phrase', 'one neat phrase');
  assert.equal(await editorValue(page), applied);
  assert.equal((await stateOf(page)).editorial.alternative.status, 'applied');
  await undo(page);
  await page.waitForFunction((b) => window.__quorvel.page.state.body === b, body);

  // Closing the experiment, then an empty alternative for "stays".
  await select(page, 56, 62);
  await openDesk(page, 'alternative');
  assert.equal(await text(page, 'deskAlternativeClose'), 'Close experiment');
  assert.equal(await page.evaluate(() => document.getElementById('deskAlternativeRetarget').hidden), true);
  await page.click('#deskAlternativeClose');
  await page.click('#deskAlternativeStart');
  assert.equal(await text(page, 'deskAlternativeOriginal'), 'stays.');
  await page.click('#deskAlternativeApply');
  assert.equal(await editorValue(page), 'First paragraph has a clumsy phrase.\n \nSecond paragraph ');
  await undo(page);
  await page.waitForFunction((b) => window.__quorvel.page.state.body === b, body);
  await page.close();
});

// Makes "First draft", changes the text and waits until the change is stored.
async function checkpointThenChange(page) {
  await openDesk(page, 'checkpoints');
  await page.click('#deskCheckpointSave');
  assert.equal(await text(page, 'editorialStatus'), 'Name this checkpoint so you can find it later.');
  await page.fill('#deskCheckpointName', '  First draft ');
  await page.click('#deskCheckpointSave');
  const [checkpoint] = (await stateOf(page)).editorial.checkpoints;
  assert.equal(checkpoint.name, 'First draft');
  assert.equal(await page.inputValue('#deskCheckpointName'), '');
  await page.click('#deskClose');
  await page.locator('#editor').press('End');
  await page.keyboard.type(' Changed.');
  return checkpoint;
}

test('restoring a checkpoint keeps the current version as a checkpoint and saves before and after', async () => {
  const page = await openStored(env, deskArticle('Version one.'));
  const checkpoint = await checkpointThenChange(page);
  await page.waitForFunction(() => document.getElementById('statusSave').textContent === 'Saved'
    && JSON.parse(localStorage.getItem('quorvel.doc.v1')).body === 'Version one. Changed.');
  await openDesk(page, 'checkpoints');
  assert.equal(await page.locator('#deskCheckpoints .desk-checkpoint-state').textContent(), 'Saved checkpoint');
  await clickItem(page, 'desk-checkpoint-restore-', checkpoint.id);
  await page.waitForFunction(() => !window.__quorvel.page.transitioning);
  assert.equal(await deskOpen(page), false);
  assert.equal(await editorValue(page), 'Version one.');
  const names = ['First draft', 'Before restoring “First draft”'];
  const state = await stateOf(page);
  assert.deepEqual(state.editorial.checkpoints.map((c) => c.name), names);
  assert.equal(state.editorial.checkpoints[1].snapshot.body, 'Version one. Changed.');
  assert.equal(state.id, 'article-desk');
  // The draft holds the restored text, the first backup slot the version
  // saved just before, both with the two checkpoints.
  const draft = await stored(page);
  const backup = await stored(page, 'quorvel.backup.v1a');
  assert.deepEqual([draft.body, draft.editorial.checkpoints.map((c) => c.name)], ['Version one.', names]);
  assert.deepEqual([backup.body, backup.editorial.checkpoints.map((c) => c.name)], ['Version one. Changed.', names]);
  assert.equal(await text(page, 'statusSave'), 'Saved');
  // The restored article starts a new undo history.
  assert.deepEqual(await page.evaluate(() => window.__quorvel.editorUndo.canonicalUndo), ['Version one.']);
  await page.close();
});

test('in a private session a checkpoint restore saves nothing and says the copy is temporary', async () => {
  const page = await openStored(env, deskArticle('Version one.'));
  await page.evaluate(() => document.getElementById('optPrivate').click());
  await page.waitForFunction(() => window.__quorvel.page.prefs.privateSession && !window.__quorvel.page.transitioning);
  const before = await page.evaluate(() => ({ ...localStorage }));
  const checkpoint = await checkpointThenChange(page);
  await openDesk(page, 'checkpoints');
  assert.equal(await text(page, 'deskCheckpointHelp'),
    'Checkpoints stay in memory during this private session. Export a working copy to keep them.');
  assert.equal(await text(page, `desk-checkpoint-restore-${checkpoint.id}`), 'Keep temporary copy and restore');
  await clickItem(page, 'desk-checkpoint-restore-', checkpoint.id);
  await page.waitForFunction(() => !window.__quorvel.page.transitioning);
  assert.equal(await editorValue(page), 'Version one.');
  assert.equal(await text(page, 'statusSave'), 'Private checkpoint restored — temporary');
  assert.equal((await stateOf(page)).editorial.checkpoints.length, 2);
  assert.deepEqual(await page.evaluate(() => ({ ...localStorage })), before);
  await page.close();
});

test('refusals: a passage changed since opening, unfinished fields before a restore, unreadable material', async () => {
  const checkpoint = {
    id: 'cp-1', name: 'Old', createdAt: STAMP, updatedAt: STAMP,
    snapshot: { title: 'Old', body: 'Old body.', editorial: { version: 1, notes: [] } },
  };
  const page = await openStored(env, deskArticle('Some words to keep.', { editorial: material({ checkpoints: [checkpoint] }) }));
  await select(page, 5, 10);
  await openDesk(page);
  // The body changes behind the open desk.
  await page.evaluate(() => {
    const editor = document.getElementById('editor');
    editor.value = `${editor.value} More.`;
    editor.dispatchEvent(new InputEvent('input', { inputType: 'insertText' }));
  });
  await page.click('#deskPreserveSave');
  assert.equal(await text(page, 'editorialStatus'), 'The passage changed. Close the desk and select it again.');
  assert.deepEqual((await stateOf(page)).editorial.preserves, []);

  await page.fill('#deskNoteText', 'half a thought');
  await page.click('#deskTab-checkpoints');
  await clickItem(page, 'desk-checkpoint-restore-', 'cp-1');
  assert.equal(await text(page, 'editorialStatus'), 'Save or discard the unfinished fields before restoring a checkpoint.');
  assert.equal((await stateOf(page)).editorial.checkpoints.length, 1);

  // Closing asks; Cancel keeps the desk and the field, Escape asks again.
  const question = answerNext(page, false);
  await page.click('#deskClose');
  assert.equal(await question, 'Close without saving the unfinished fields in this panel? Your saved working material is kept.');
  assert.equal(await deskOpen(page), true);
  assert.equal(await page.inputValue('#deskNoteText'), 'half a thought');
  const again = answerNext(page, true);
  await page.keyboard.press('Escape');
  await again;
  assert.equal(await deskOpen(page), false);
  await openDesk(page, 'notes');
  assert.equal(await page.inputValue('#deskNoteText'), '', 'OK discards the unfinished fields');
  await page.close();

  // Material that does not validate: every action shows the reason; the desk still closes.
  const broken = await openStored(env, deskArticle('Text.', { editorial: { ...material(), version: 2 } }));
  await openDesk(broken);
  const reason = 'This editorial data version is not supported. Export the complete working copy before using a newer application.';
  assert.equal(await text(broken, 'deskStorageStatus'), reason);
  assert.deepEqual(await disabled(broken, ['deskNextStepSave', 'deskNoteSave', 'deskCutSave', 'deskClose']), [true, true, true, false]);
  // The page refuses without a message too.
  assert.equal(await broken.evaluate(() => window.__quorvel.editorialAction('nextStep', { text: 'x' })), false);
  assert.equal(await text(broken, 'editorialStatus'), '');
  assert.equal((await stateOf(broken)).editorial.version, 2);
  await broken.click('#deskClose');
  assert.equal(await deskOpen(broken), false);
  await broken.close();
});

test('Write an alternative opens the desk on the note passage', async () => {
  const body = 'The report was written by the committee.';
  const page = await openStored(env, deskArticle(body));
  await page.evaluate(() => window.__quorvel.setView('review'));
  await page.waitForFunction(() => document.querySelector('#issues .note-excerpt')?.textContent === 'was written');
  await page.locator('#issues button', { hasText: 'Write an alternative' }).click();
  await page.waitForFunction(() => document.getElementById('editorialDialog').open);
  assert.equal(await page.evaluate(() => document.getElementById('deskTab-alternative').getAttribute('aria-pressed')), 'true');
  assert.equal(await text(page, 'deskSelection'), 'Selected passage: was written');
  await page.click('#deskAlternativeStart');
  assert.equal(await text(page, 'deskAlternativeOriginal'), 'was written');
  await page.close();
});


test('working material that would not validate after an action is put back as it was', async () => {
  const note = { id: 'article-same', createdAt: STAMP, updatedAt: STAMP, text: 'Kept', anchor: null };
  const page = await openStored(env, deskArticle('Text.', { editorial: material({ notes: [note] }) }));
  await openDesk(page);
  // The id generator hands out an id the material already holds.
  await page.evaluate(() => { crypto.randomUUID = () => 'same'; });
  await page.fill('#deskNoteText', 'Second');
  await page.click('#deskNoteSave');
  assert.equal(await text(page, 'editorialStatus'), 'notes has a missing or duplicate ID.');
  assert.equal(await deskOpen(page), true);
  assert.equal(await page.inputValue('#deskNoteText'), 'Second', 'the field is still unfinished');
  const state = await stateOf(page);
  assert.deepEqual(state.editorial.notes, [note]);
  assert.equal(await page.evaluate(() => window.__quorvel.page.dirty), false);
  await page.close();
});

test('leaving the article with an unfinished desk field asks first; Cancel stays with the field as it was', async () => {
  const doc = deskArticle('Library text.', { updatedAt: '2026-02-01T00:00:00.000Z' });
  const { page } = await openPage(env.context, env.host.url(), {
    shell: {
      quorvel_load: { value: { doc: null, prefs: null, recovered: false, needs_folder: false, location: '/lib' } },
      quorvel_library_load: { value: { articles: [doc], recovered: [] } },
      quorvel_library_save: { value: { preferencesSaved: true, preferencesError: null } },
    },
  });
  await page.waitForFunction(() => window.QuorvelWorkspace && !document.querySelector('#editor').readOnly);
  await openDesk(page);
  await page.fill('#deskNoteText', 'half a thought');
  const newArticle = () => page.evaluate(() => window.__shellDouble.emit('quorvel-menu', 'new'));
  const cancelled = answerNext(page, false);
  await newArticle();
  assert.equal(await cancelled, 'Close without saving the unfinished fields in this panel? Your saved working material is kept.');
  await page.waitForFunction(() => !document.querySelector('#editor').readOnly);
  assert.equal(await deskOpen(page), true);
  assert.equal(await page.inputValue('#deskNoteText'), 'half a thought');
  assert.equal(await editorValue(page), 'Library text.');

  const accepted = answerNext(page, true);
  await newArticle();
  await accepted;
  await page.waitForFunction(() => document.querySelector('#editor').value === '' && !document.querySelector('#editor').readOnly);
  assert.equal(await deskOpen(page), false);
  await openDesk(page);
  assert.equal(await page.inputValue('#deskNoteText'), '');
  assert.equal(await text(page, 'deskArticleTitle'), 'Untitled article');
  await page.close();
});
