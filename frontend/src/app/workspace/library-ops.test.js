import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { isTrashed } from '../persist/articles.js';
import { createPersistence } from '../persist/persistence.js';
import { defaultPrefs } from '../common/preferences.js';
import { LEAVE_TEXTS, createLeaveArticle } from './leave-article.js';
import { LIBRARY_TEXTS, createLibraryOps } from './library-ops.js';
import { pageRecord, stamp, storedArticle as article } from '../../../../tests/lib/page-record.js';

// A library of three (b is in the trash), article a open; the host's saves
// are scripted: `save(doc)` answers or throws, default success.
function setup({ save, answers = [], prefs = {}, hostMode = true, titles = [], desk = null } = {}) {
  const saves = [];
  const seen = { libraryStatus: '', notice: '', announce: '', loads: 0, busy: [], questions: [], calls: [] };
  const page = pageRecord({
    state: article('a', 'Alpha', 3),
    prefs: { ...defaultPrefs(), ...prefs },
    articles: [article('a', 'Alpha', 3), article('b', 'Beta', 5, { trashedAt: stamp(6) }), article('c', 'Gamma', 4)],
  });
  const adapter = {
    async saveDoc(payload) {
      saves.push(JSON.parse(JSON.stringify(payload.doc)));
      if (save) return save(payload.doc);
      return { preferencesSaved: true };
    },
  };
  const ui = {
    saveState() {}, notice: (t) => { seen.notice = t; }, noticeText: () => seen.notice, preferenceStatus() {},
    libraryStatus: (t) => { seen.libraryStatus = t; }, showBanner() {}, hideBanner() {}, hidePortableHint() {},
  };
  const timers = { setTimeout: () => 0, clearTimeout() {} };
  const persistence = createPersistence({ page, shell: () => (hostMode ? adapter : null), storage: () => ({ setItem() {}, getItem: () => null }), ui, timers });
  const queue = [...answers];
  const leaveArticle = createLeaveArticle({
    page,
    persistence,
    chooseLeave: async (message) => {
      seen.questions.push(message);
      return queue.shift();
    },
    notice: (t) => { seen.notice = t; },
    rememberWorkspace() {},
    desk: () => desk,
  });
  const record = (name) => (...args) => seen.calls.push([name, ...args]);
  const view = {
    setView: record('setView'), restoreWorkspace: record('restoreWorkspace'), runAnalysis: record('runAnalysis'),
    renderLibrary: record('renderLibrary'), closeArticles: record('closeArticles'), focusOpened: record('focusOpened'),
    focusTitle: record('focusTitle'), focusTrashToggle: record('focusTrashToggle'), focusRow: record('focusRow'), focused: () => null, refocus() {},
    libraryStatus: (t) => { seen.libraryStatus = t; }, announce: (t) => { seen.announce = t; }, notice: (t) => { seen.notice = t; },
    showTitle: record('showTitle'), askTitle: () => titles.shift(), showOpenedState: record('showOpenedState'),
  };
  const ops = createLibraryOps({
    page,
    persistence,
    host: () => hostMode,
    leaveArticle,
    loadDocIntoUI: () => {
      seen.loads += 1;
      page.dirty = false;
    },
    setWorkspaceBusy: (busy) => seen.busy.push(busy),
    view,
    now: () => stamp(20),
  });
  return { page, ops, saves, seen };
}

describe('the workspace lock', () => {
  test('every operation does nothing while another runs or a close is pending', async () => {
    const calls = [
      (ops) => ops.switchArticle('c'), (ops) => ops.newArticle(), (ops) => ops.renameArticle('c'),
      (ops) => ops.setTrashed('c', true), (ops) => ops.setTrashed('b', false), (ops) => ops.importArticleContent('x.md', 'x'),
    ];
    for (const flag of ['transitioning', 'closePending']) {
      for (const call of calls) {
        const { page, ops, saves, seen } = setup({ titles: ['New'] });
        page[flag] = true;
        await call(ops);
        assert.deepEqual([saves.length, seen.loads, seen.busy.length], [0, 0, 0], `${flag}: ${call}`);
        assert.equal(page.state.id, 'a');
      }
    }
  });

  test('is taken before the first wait and given back when the leave question or the save fails', async () => {
    let answer;
    const { page, ops, seen } = setup({ answers: [new Promise((resolve) => { answer = resolve; })] });
    page.dirty = true;
    page.prefs.autosave = false;
    const first = ops.switchArticle('c');
    assert.equal(page.transitioning, true);
    assert.equal(await ops.newArticle(), false);
    answer('keep');
    await first;
    assert.deepEqual([page.transitioning, seen.busy, page.state.id], [false, [true, false], 'a']);

    const failing = setup({ save: () => { throw new Error('disk is full'); } });
    assert.equal(await failing.ops.setTrashed('c', true), true);
    assert.equal(failing.page.transitioning, false);
    assert.equal(failing.seen.libraryStatus, 'Saving failed. Existing articles have been kept; export your current writing.');
    assert.equal(isTrashed(failing.page.articles.find((x) => x.id === 'c')), false);

    const throwing = setup();
    throwing.page.dirty = true;
    throwing.page.prefs.autosave = false;
    const broken = createLibraryOps({ page: throwing.page, persistence: {}, host: () => true,
      leaveArticle: () => Promise.reject(new Error('gone')), loadDocIntoUI() {}, setWorkspaceBusy() {}, view: { focused: () => null, refocus() {} } });
    await assert.rejects(broken.switchArticle('c'), /gone/);
    assert.equal(throwing.page.transitioning, false);
  });
});

describe('switching', () => {
  test('opens a copy of the stored article; a trashed or missing id, or the open one, does nothing', async () => {
    const { page, ops, seen } = setup();
    for (const id of ['a', 'b', 'zz']) await ops.switchArticle(id);
    assert.equal(page.state.id, 'a');
    assert.equal(seen.loads, 0);
    await ops.switchArticle('c');
    assert.equal(page.state.id, 'c');
    assert.notEqual(page.state, page.articles[2]);
    assert.equal(seen.announce, 'Opened c');
    assert.deepEqual(seen.calls.map((c) => c[0]), ['setView', 'restoreWorkspace', 'runAnalysis', 'showOpenedState', 'closeArticles', 'focusOpened']);
    assert.deepEqual(seen.calls[0], ['setView', 'write', false]);
  });

  test('with Autosave off a changed article asks: keep stays, save stores it anyway, discard leaves it unsaved', async () => {
    const cases = [['keep', 'a', 0], ['save', 'c', 1], ['discard', 'c', 0]];
    for (const [choice, openAfter, stored] of cases) {
      const { page, ops, saves, seen } = setup({ answers: [choice], prefs: { autosave: false } });
      page.state.body = 'Alpha, changed';
      page.dirty = true;
      await ops.switchArticle('c');
      assert.deepEqual([page.state.id, saves.length], [openAfter, stored], choice);
      assert.deepEqual(seen.questions, [LEAVE_TEXTS.message], choice);
      if (stored) assert.equal(saves[0].body, 'Alpha, changed');
    }
  });

  test('unfinished desk fields: the desk decides, and a desk that stays open keeps the article', async () => {
    for (const closes of [false, true]) {
      const asked = [];
      const desk = { hasUnsaved: () => true, close: async (options) => { asked.push(options); return closes; } };
      const { page, ops } = setup({ desk });
      await ops.switchArticle('c');
      // Asked as leaving: the switch's own workspace lock must not refuse it.
      assert.deepEqual([page.state.id, asked], [closes ? 'c' : 'a', [{ leaving: true }]]);
    }
    const idle = setup({ desk: { hasUnsaved: () => false, close: () => assert.fail('asked without unsaved fields') } });
    await idle.ops.switchArticle('c');
    assert.equal(idle.page.state.id, 'c');
  });

  test('refuses while composing, with its notice', async () => {
    const { page, ops, seen } = setup();
    page.composing = true;
    await ops.switchArticle('c');
    assert.deepEqual([page.state.id, seen.notice], ['a', LEAVE_TEXTS.composing]);
  });
});

describe('the trash', () => {
  test('trashing the open article opens the first untrashed one in library order, else a fresh unsaved one', async () => {
    const { page, ops, saves, seen } = setup();
    await ops.setTrashed('a', true);
    assert.equal(saves[0].trashedAt, stamp(20));
    assert.equal(page.state.id, 'c');
    assert.equal(seen.libraryStatus, LIBRARY_TEXTS.trashed);
    assert.equal(seen.calls.at(-1)[0], 'focusTrashToggle');
    await ops.setTrashed('c', true);
    assert.equal(saves.length, 2);
    assert.match(page.state.id, /^article-/);
    assert.equal(page.dirty, false);
    assert.equal(page.articles.some((x) => x.id === page.state.id), false);
  });

  test('restoring sets trashedAt to null and a new updatedAt, and leaves the open article in place', async () => {
    const { page, ops, saves, seen } = setup();
    await ops.setTrashed('b', false);
    assert.deepEqual([saves[0].trashedAt, saves[0].updatedAt, saves[0].body], [null, stamp(20), 'Beta']);
    assert.equal(page.state.id, 'a');
    assert.equal(seen.loads, 0);
    assert.equal(seen.libraryStatus, LIBRARY_TEXTS.restored);
  });

  test('in a private session nothing is stored and the list says why', async () => {
    const { page, ops, saves, seen } = setup({ prefs: { privateSession: true }, titles: ['Other'] });
    await ops.setTrashed('c', true);
    await ops.renameArticle('c');
    assert.equal(saves.length, 0);
    assert.equal(seen.libraryStatus, 'Leave private session before changing the saved library.');
    assert.equal(isTrashed(page.articles[2]), false);
  });
});

describe('renaming and creating', () => {
  test('a title is cut to 120 units without splitting an emoji; the open article takes it; cancel does nothing', async () => {
    const long = `${'t'.repeat(119)}😀 and more`;
    const { page, ops, saves, seen } = setup({ titles: [null, long, ''] });
    await ops.renameArticle('a');
    assert.equal(saves.length, 0);
    await ops.renameArticle('a');
    assert.equal(saves[0].title, 't'.repeat(119));
    assert.equal(page.state.title, 't'.repeat(119));
    assert.deepEqual(seen.calls.find((c) => c[0] === 'showTitle'), ['showTitle', 't'.repeat(119)]);
    await ops.renameArticle('c');
    assert.deepEqual([saves[1].id, saves[1].title, saves[1].updatedAt], ['c', '', stamp(20)]);
    assert.equal(page.state.title, 't'.repeat(119));
  });

  test('a new article is stored before it opens; in a private session it is opened unstored', async () => {
    const { page, ops, saves, seen } = setup({ prefs: { activeProfile: 'essay' } });
    await ops.newArticle();
    assert.equal(saves.length, 1);
    assert.deepEqual([page.state.id, page.state.modeId, page.state.body], [saves[0].id, 'essay', '']);
    assert.equal(seen.calls.at(-1)[0], 'focusTitle');

    const quiet = setup({ prefs: { privateSession: true } });
    await quiet.ops.newArticle();
    assert.equal(quiet.saves.length, 0);
    assert.match(quiet.page.state.id, /^article-/);
    assert.equal(quiet.page.articles.length, 3);

    const failing = setup({ save: () => { throw new Error('no'); } });
    await failing.ops.newArticle();
    assert.equal(failing.page.state.id, 'a');
  });
});

describe('importing', () => {
  test('inside the shell the file becomes a stored article: one byte-order mark off, CR LF kept, a lone surrogate replaced', async () => {
    const { page, ops, saves } = setup();
    assert.equal(await ops.importArticleContent('Notes.MD', '\uFEFFOne\r\nTwo \uD800'), true);
    assert.deepEqual([saves[0].title, saves[0].body], ['Notes', 'One\r\nTwo \uFFFD']);
    assert.deepEqual([page.state.id, page.state.body], [saves[0].id, 'One\r\nTwo \uFFFD']);
  });

  test('a failed leave or save keeps the current article; a busy library says so', async () => {
    const failing = setup({ save: () => { throw new Error('no'); } });
    assert.equal(await failing.ops.importArticleContent('x.txt', 'x'), false);
    assert.equal(failing.page.state.id, 'a');
    const busy = setup();
    busy.page.transitioning = true;
    assert.equal(await busy.ops.importArticleContent('x.txt', 'x'), false);
    assert.equal(busy.seen.notice, LIBRARY_TEXTS.importBusy);
    await assert.rejects(busy.ops.importArticleContent('x.txt', null), TypeError);
  });

  test('in web mode it replaces the draft, marked unsaved until stored', async () => {
    const { page, ops, saves } = setup({ hostMode: false });
    await ops.importArticleContent('draft.markdown.txt', 'Body\r\n');
    assert.deepEqual([page.state.title, page.state.body, page.dirty, saves.length], ['draft.markdown', 'Body\r\n', false, 0]);
  });
});
