import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { createPersistence } from '../persist/persistence.js';
import { defaultPrefs, reviewSettingKeys } from '../common/preferences.js';
import { BACKUP_FILE, RESTORE_TEXTS, createLibraryBackupRestore } from './library-backup-restore.js';
import { pageRecord, stamp, storedArticle as article } from '../../../../tests/lib/page-record.js';

const backupOf = (articles, prefs = { theme: 'dark', review: 'review', privateSession: true, fontSize: 99 }) =>
  ({ app: 'quorvel-library', version: 2, exportedAt: stamp(9), articles, settings: { prefs } });

// A library of three (b in the trash), article a open. The host's saves and
// preference writes are scripted: `save(doc)` / `savePrefs(prefs)` answer or
// throw; `files` maps a file to its text, or to an Error for a failed read.
function setup({ save, savePrefs, saveFile = async () => true, leave = true, prefs = {}, newId } = {}) {
  const sent = { docs: [], prefs: [], files: [] };
  const seen = { importStatus: '', listStatus: '', busy: [], choicesShown: false, summary: '', calls: [] };
  const page = pageRecord({
    state: article('article-a', 'Alpha', 3),
    prefs: { ...defaultPrefs(), activeProfile: 'essay', spelling: false, ...prefs },
    articles: [article('article-a', 'Alpha', 3), article('article-b', 'Beta', 5, { trashedAt: stamp(6) }), article('article-c', 'Gamma', 4)],
    importing: false,
  });
  const adapter = {
    async saveDoc(payload) {
      sent.docs.push(JSON.parse(JSON.stringify(payload.doc)));
      if (save) return save(payload.doc);
      return { preferencesSaved: true };
    },
    async savePrefs(stored) {
      sent.prefs.push(stored);
      if (savePrefs) return savePrefs(stored);
      return null;
    },
  };
  const ui = {
    saveState() {}, notice() {}, noticeText: () => '', preferenceStatus() {},
    libraryStatus: (t) => { seen.listStatus = t; }, showBanner() {}, hideBanner() {}, hidePortableHint() {},
  };
  const persistence = createPersistence({
    page, shell: () => adapter, storage: () => ({}), ui, timers: { setTimeout: () => 0, clearTimeout() {} },
  });
  const state = { revision: 0, pending: null };
  const choices = { conflict: 'copy', settings: false };
  const record = (name) => (...args) => seen.calls.push([name, ...args]);
  const ops = createLibraryBackupRestore({
    page,
    persistence,
    state,
    leaveArticle: async () => (typeof leave === 'function' ? leave() : leave),
    async operation(body) {
      if (page.transitioning) return false;
      page.transitioning = true;
      try {
        await body();
      } finally {
        page.transitioning = false;
      }
      return true;
    },
    async saveFile(name, text) {
      sent.files.push({ name, text });
      return saveFile(name, text);
    },
    readText: async (file) => {
      const text = await file;
      if (text instanceof Error) throw text;
      return text;
    },
    parse: JSON.parse,
    now: () => stamp(20),
    newId,
    view: {
      importStatus: (t) => { seen.importStatus = t; },
      importBusy: (on) => seen.busy.push(on),
      listStatus: (t) => { seen.listStatus = t; },
      showChoices(summary) {
        seen.choicesShown = true;
        seen.summary = summary;
      },
      hideChoices() {
        seen.choicesShown = false;
      },
      choices: () => ({ ...choices }),
      focusConflict: record('focusConflict'),
      focusRestore: record('focusRestore'),
      focusStatus: record('focusStatus'),
      renderLibrary: record('renderLibrary'),
      applyPrefs: record('applyPrefs'),
      setView: record('setView'),
    },
  });
  // Chooses a backup file and waits for its check.
  const choose = (backup) => ops.chooseFile(Promise.resolve(typeof backup === 'string' ? backup : JSON.stringify(backup)));
  return { page, persistence, state, choices, ops, sent, seen, choose };
}

describe('backing up the library', () => {
  test('the file holds every article in the list order, trash included, and the stored preferences', async () => {
    const { page, persistence, ops, sent, seen } = setup();
    // A save still in the queue reaches the host before the file is written.
    let release;
    const gate = new Promise((resolve) => { release = resolve; });
    const held = persistence.queue.run(() => gate);
    const backingUp = ops.backUp();
    await Promise.resolve();
    assert.equal(sent.files.length, 0);
    release();
    await held;
    await backingUp;
    assert.equal(sent.files.length, 1);
    const [{ name, text }] = sent.files;
    assert.equal(name, BACKUP_FILE);
    assert.ok(text.startsWith('{\n  "app": "quorvel-library",\n  "version": 2,\n'));
    const backup = JSON.parse(text);
    assert.deepEqual(Object.keys(backup), ['app', 'version', 'exportedAt', 'articles', 'settings']);
    assert.equal(backup.exportedAt, stamp(20));
    assert.deepEqual(backup.articles, page.articles);
    assert.deepEqual(Object.keys(backup.settings), ['prefs']);
    assert.equal(backup.settings.prefs.theme, 'system');
    for (const key of reviewSettingKeys) assert.equal(Object.hasOwn(backup.settings.prefs, key), false, key);
    assert.equal(seen.listStatus, RESTORE_TEXTS.backupSaved);
  });

  test('the host\'s answer: only true is a saved backup; a failure says the library is still here', async () => {
    const cases = [
      [async () => true, 'Library backup saved, including trash and settings.'],
      [async () => false, 'Backup cancelled.'],
      [async () => null, 'Backup cancelled.'],
      [async () => { throw 'disk full'; }, 'Backup failed. Your library is still on this device.'],
    ];
    for (const [saveFile, text] of cases) {
      const { ops, seen } = setup({ saveFile });
      await ops.backUp();
      assert.equal(seen.listStatus, text);
    }
  });

  test('refused on leaving, during another operation or a close: nothing is written', async () => {
    for (const [options, flag] of [[{ leave: false }, null], [{}, 'transitioning'], [{}, 'closePending']]) {
      const { page, ops, sent } = setup(options);
      if (flag) page[flag] = true;
      await ops.backUp();
      assert.equal(sent.files.length, 0, flag || 'leave refused');
    }
  });

  test('articles the restore would refuse are still written, and the writer is told how many', async () => {
    for (const [bad, sentence] of [
      [1, ' 1 article in it cannot be restored, so this backup will be refused on restore; export its complete working copy.'],
      [2, ' 2 articles in it cannot be restored, so this backup will be refused on restore; export their complete working copies.'],
    ]) {
      const { page, ops, sent, seen } = setup();
      for (let i = 0; i < bad; i += 1) page.articles.push(article(`article-bad${i}`, 'x', 7, { editorial: { version: 9 } }));
      await ops.backUp();
      assert.equal(JSON.parse(sent.files[0].text).articles.length, 3 + bad);
      assert.equal(seen.listStatus, RESTORE_TEXTS.backupSaved + sentence);
    }
  });
});

describe('choosing a backup file', () => {
  test('a valid backup waits for "Import articles" with its counts; refused files say why', async () => {
    const { state, seen, choose } = setup();
    await choose(backupOf([article('article-a', 'Old', 1), article('article-x', 'New', 2)]));
    assert.equal(seen.summary, '2 articles, including trash. 1 existing IDs. Settings are included; choose whether to restore them.');
    assert.equal(seen.choicesShown, true);
    assert.equal(state.pending.articles.length, 2);
    assert.deepEqual(seen.calls.map(([name]) => name), ['focusConflict']);
    const refused = [
      ['not json', /^Could not read this backup\. Nothing changed\.$/],
      [{ app: 'quorvel-library', version: 3, articles: [] }, /^Not a supported quorvel library backup\.$/],
      [backupOf([article('article-x', 'a', 1), article('article-x', 'b', 1)]), /^Backup contains an invalid or duplicate article\. Nothing was imported\.$/],
      [backupOf([article('article-x', 'a', 1, { trashedAt: 0 })]), /^Backup contains an invalid or duplicate article\. Nothing was imported\.$/],
    ];
    for (const [file, message] of refused) {
      await choose(file);
      assert.match(seen.importStatus, message);
      assert.equal(state.pending, null, 'a refused file drops the backup chosen before');
      assert.equal(seen.choicesShown, false);
    }
  });

  test('a file that cannot be read, and a first file overtaken by a second', async () => {
    const { ops, state, seen, choose } = setup();
    await ops.chooseFile(Promise.resolve(new Error('gone')));
    assert.equal(seen.importStatus, 'Could not read the backup. Nothing changed.');
    let finishFirst;
    const first = ops.chooseFile(new Promise((resolve) => { finishFirst = resolve; }));
    await choose(backupOf([article('article-y', 'Second', 1)]));
    finishFirst(JSON.stringify(backupOf([article('article-x', 'First', 1)])));
    await first;
    assert.deepEqual(state.pending.articles.map((a) => a.id), ['article-y']);
    // Closing the Articles dialog while a file is read ignores it too.
    let finishLate;
    const late = ops.chooseFile(new Promise((resolve) => { finishLate = resolve; }));
    ops.articlesClosed();
    finishLate(JSON.stringify(backupOf([])));
    await late;
    assert.equal(state.pending, null);
  });
});

describe('restoring', () => {
  const incoming = () => [
    article('article-a', 'Alpha from the backup', 1, { trashedAt: stamp(2) }),
    article('article-x', 'New one', 2),
    article('article-y', 'Trashed one', 2, { trashedAt: stamp(3) }),
  ];

  test('"copy" keeps both articles of an existing id, the incoming one under a new id and out of the trash', async () => {
    const { page, sent, seen, ops, state, choose } = setup();
    await choose(backupOf(incoming()));
    await ops.restore();
    assert.equal(seen.importStatus, 'Import complete. 3 articles imported; 0 skipped. Current preferences retained.');
    assert.equal(sent.docs.length, 3);
    const [copy, plain, trashed] = sent.docs;
    assert.match(copy.id, /^article-[0-9a-f-]{36}$/);
    assert.equal(copy.body, 'Alpha from the backup');
    assert.equal(Object.hasOwn(copy, 'trashedAt'), false);
    assert.deepEqual([plain.id, trashed.id, trashed.trashedAt], ['article-x', 'article-y', stamp(3)]);
    assert.equal(page.articles.length, 6);
    assert.equal(page.articles.find((a) => a.id === 'article-a').body, 'Alpha', 'the stored one stays');
    assert.equal(page.state.body, 'Alpha', 'the open article is not replaced');
    assert.equal(state.pending, null);
    assert.equal(seen.choicesShown, false);
    assert.deepEqual(seen.busy, [true, false]);
    assert.equal(page.importing, false);
    assert.ok(seen.calls.some(([name]) => name === 'renderLibrary'));
    assert.equal(sent.prefs.length, 0);
  });

  test('"skip" keeps the stored article; skipping everything says so', async () => {
    const { sent, seen, ops, choices, choose } = setup();
    choices.conflict = 'skip';
    await choose(backupOf(incoming()));
    await ops.restore();
    assert.equal(seen.importStatus, 'Import complete. 2 articles imported; 1 skipped. Current preferences retained.');
    assert.deepEqual(sent.docs.map((d) => d.id), ['article-x', 'article-y']);
    await choose(backupOf([article('article-a', 'A', 1), article('article-c', 'C', 1)]));
    await ops.restore();
    assert.equal(seen.importStatus, 'All articles skipped. 0 articles imported; 2 skipped. Current preferences retained.');
  });

  test('restored preferences keep the private session and the open article\'s review settings, and show the restored view', async () => {
    const { page, sent, seen, ops, choices, choose } = setup();
    choices.settings = true;
    await choose(backupOf([article('article-x', 'New', 2)]));
    await ops.restore();
    assert.equal(seen.importStatus, 'Import complete. 1 articles imported; 0 skipped. Writing preferences restored.');
    assert.equal(sent.prefs.length, 1);
    assert.deepEqual([sent.prefs[0].theme, sent.prefs[0].privateSession, sent.prefs[0].fontSize], ['dark', false, 16]);
    assert.deepEqual([page.prefs.theme, page.prefs.review, page.prefs.privateSession], ['dark', 'review', false]);
    assert.deepEqual([page.prefs.activeProfile, page.prefs.spelling], ['essay', false]);
    assert.deepEqual(seen.calls.filter(([name]) => name === 'applyPrefs' || name === 'setView'), [['applyPrefs'], ['setView', 'review']]);
  });

  test('early ends keep the backup waiting and say how far the restore came', async () => {
    const cases = [
      ['leaving refused', { leave: false }, {}, 'Import did not start. 0 articles imported; 0 skipped. Current preferences retained.', 0],
      ['the second save fails', { save: (doc) => { if (doc.id === 'article-y') throw 'disk full'; return { preferencesSaved: true }; } }, {},
        'Import interrupted: 1 articles imported; 0 skipped. Saving failed. Existing articles were kept. Current preferences retained.', 2],
      ['the preferences cannot be written', { savePrefs: () => { throw 'denied'; } }, { settings: true },
        '2 articles imported; 0 skipped. Preferences could not be saved. Current preferences retained.', 2],
      ['the working-copy import refuses the copy', { newId: () => 'not/an/id' }, {},
        'Import interrupted: 1 articles imported; 0 skipped. Current preferences retained.', 1],
    ];
    for (const [name, options, choiceOptions, text, saves] of cases) {
      const { page, sent, seen, ops, state, choices, choose } = setup(options);
      Object.assign(choices, choiceOptions);
      // In the last case the second id is taken: its copy gets the refused id.
      const second = options.newId ? 'article-a' : 'article-y';
      await choose(backupOf([article('article-x', 'New', 2), article(second, 'Other', 2)]));
      const before = JSON.stringify(page.prefs);
      await ops.restore();
      assert.equal(seen.importStatus, text, name);
      assert.equal(sent.docs.length, saves, name);
      assert.equal(JSON.stringify(page.prefs), before, `${name}: the preferences stay`);
      assert.notEqual(state.pending, null, `${name}: the backup stays pending`);
      assert.equal(seen.choicesShown, true, name);
      assert.deepEqual([page.importing, page.transitioning, seen.busy.at(-1)], [false, false, false], name);
    }
  });

  test('saves queued before the restore write nothing; nothing runs without a pending backup or during another operation', async () => {
    const { page, persistence, sent, ops, choose } = setup();
    await ops.restore();
    assert.equal(sent.docs.length, 0);
    await choose(backupOf([article('article-x', 'New', 2)]));
    page.transitioning = true;
    await ops.restore();
    assert.equal(sent.docs.length, 0);
    page.transitioning = false;
    let release;
    const gate = new Promise((resolve) => { release = resolve; });
    persistence.queue.run(() => gate);
    const queued = persistence.saveLibraryArticle(article('article-old', 'Queued earlier', 1));
    const restoring = ops.restore();
    release();
    assert.equal(await queued, false);
    await restoring;
    assert.deepEqual(sent.docs.map((d) => d.id), ['article-x']);
  });
});
