import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { freshDoc } from '../persist/articles.js';
import { createPersistence } from '../persist/persistence.js';
import { CLEAR_TEXTS, createClearData, incompleteClearText } from './clear-data.js';
import { CLOSE_TEXTS, createPrepareClose } from './close-handshake.js';
import { LEAVE_TEXTS, createLeave } from './leave-article.js';
import { PRIVATE_TEXTS, createPrivateSwitch } from './private-session.js';
import { pageRecord } from '../../../../tests/lib/page-record.js';

// A host whose replies are scripted per command: a function of the argument
// that answers or throws; `calls` records every command in order.
function scriptedHost(script = {}) {
  const calls = [];
  const answer = (name) => async (arg) => {
    calls.push({ name, arg: JSON.parse(JSON.stringify(arg ?? null)) });
    const reply = script[name];
    return reply ? reply(arg, calls) : { preferencesSaved: true };
  };
  return { calls, adapter: { saveDoc: answer('saveDoc'), savePrefs: answer('savePrefs'), clearAll: answer('clearAll') } };
}

function manualTimers() {
  const pending = new Map();
  let next = 1;
  return {
    setTimeout: (fn) => (pending.set(next, fn), next++),
    clearTimeout: (id) => pending.delete(id),
    count: () => pending.size,
    // Runs every pending timer and waits for the writes they queued.
    async fire(persistence) {
      const due = [...pending.values()];
      pending.clear();
      for (const fn of due) fn();
      await persistence.queue.idle();
    },
  };
}

function setup({ script, answers = [], hostMode = true, delay = () => Promise.resolve() } = {}) {
  const host = scriptedHost(script);
  const timers = manualTimers();
  const seen = { notice: '', saveState: [], questions: [] };
  const page = pageRecord({ state: { ...freshDoc(), id: 'article-1', body: 'saved' }, localDataCleared: false });
  const ui = {
    saveState: (text) => seen.saveState.push(text),
    notice: (text) => { seen.notice = text; },
    noticeText: () => seen.notice,
    preferenceStatus: () => {},
    libraryStatus: () => {},
    showBanner: () => {},
    hideBanner: () => {},
    hidePortableHint: () => {},
  };
  const persistence = createPersistence({ page, shell: () => (hostMode ? host.adapter : null), storage: () => null, ui, timers });
  const queue = [...answers];
  const chooseLeave = async (message, variant) => {
    seen.questions.push({ message, variant });
    const next = queue.shift();
    return typeof next === 'function' ? next(page) : next;
  };
  const notice = (text) => { seen.notice = text; };
  const confirmation = { open: false, isOpen() { return this.open; }, close() { this.open = false; } };
  const leave = createLeave({ page, persistence, chooseLeave, notice, rememberWorkspace: () => {} });
  const prepareClose = createPrepareClose({ page, persistence, host: () => hostMode, leave, chooseLeave, notice, confirmation, delay: () => delay(page) });
  // An edit the writer just typed: the article changed, its save is still on the timer.
  const type = (text) => {
    page.state.body += text;
    persistence.editorialChanged();
  };
  return { page, host, timers, seen, persistence, prepareClose, confirmation, type };
}

const commands = (host) => host.calls.map((c) => c.name);

describe('close handshake', () => {
  test('an edit younger than the save delay is stored before the window may close', async () => {
    const s = setup();
    s.type(' and more');
    assert.equal(s.timers.count(), 1);
    assert.equal(await s.prepareClose(), true);
    assert.deepEqual(commands(s.host), ['saveDoc', 'savePrefs']);
    assert.equal(s.host.calls[0].arg.doc.body, 'saved and more');
    assert.equal(s.timers.count(), 0);
    assert.equal(s.page.dirty, false);
    assert.equal(s.page.closePending, false);
  });

  test('a failing save keeps the window open and says why; discarding is the writer\'s own choice', async () => {
    const failing = { saveDoc: () => { throw 'disk full'; } };
    const kept = setup({ script: failing, answers: ['keep'] });
    kept.type('!');
    assert.equal(await kept.prepareClose(), false);
    assert.deepEqual(kept.seen.questions, [{ message: LEAVE_TEXTS.message, variant: 'article' }]);
    assert.match(kept.seen.notice, /Saving failed/);
    assert.equal(kept.page.dirty, true);
    assert.equal(commands(kept.host).includes('savePrefs'), false);

    const retried = setup({ script: failing, answers: ['save'] });
    retried.type('!');
    assert.equal(await retried.prepareClose(), false, 'a retry that fails again never closes');
    assert.deepEqual(commands(retried.host), ['saveDoc', 'saveDoc']);

    const discarded = setup({ script: failing, answers: ['discard'] });
    discarded.type('!');
    assert.equal(await discarded.prepareClose(), true);
    assert.deepEqual(commands(discarded.host), ['saveDoc', 'savePrefs']);
  });

  test('unsaved writing that may not be stored is the writer\'s decision', async () => {
    const cases = [
      { name: 'autosave off, discarded', prefs: { autosave: false }, answer: 'discard', message: LEAVE_TEXTS.message, expected: true, commands: ['savePrefs'] },
      { name: 'autosave off, kept', prefs: { autosave: false }, answer: 'keep', message: LEAVE_TEXTS.message, expected: false, commands: [] },
      { name: 'private, discarded', prefs: { privateSession: true }, answer: 'discard', message: LEAVE_TEXTS.privateMessage, expected: true, commands: [] },
    ];
    for (const c of cases) {
      const s = setup({ answers: [c.answer] });
      Object.assign(s.page.prefs, c.prefs);
      s.type('!');
      assert.equal(await s.prepareClose(), c.expected, c.name);
      assert.deepEqual(s.seen.questions, [{ message: c.message, variant: 'article' }], c.name);
      assert.deepEqual(commands(s.host), c.commands, c.name);
    }
  });

  test('refuses while a workspace operation runs, and a close request first dismisses the confirmation', async () => {
    const s = setup();
    s.page.transitioning = true;
    assert.equal(await s.prepareClose(), false);
    assert.equal(s.seen.notice, CLOSE_TEXTS.wait);
    s.page.transitioning = false;
    s.confirmation.open = true;
    assert.equal(await s.prepareClose(), false);
    assert.equal(s.confirmation.open, false);
    assert.deepEqual(commands(s.host), []);
    assert.equal(await s.prepareClose(), true);
  });

  test('a failing preference write asks; writing done meanwhile keeps the window open', async () => {
    const cases = [
      { name: 'exit without preferences', answers: ['discard'], prefsReplies: ['fail'], expected: true, prefsCalls: 1 },
      { name: 'retry that succeeds', answers: ['save'], prefsReplies: ['fail', 'ok'], expected: true, prefsCalls: 2 },
      { name: 'keep working', answers: ['keep'], prefsReplies: ['fail'], expected: false, prefsCalls: 1 },
      { name: 'typing while asked', answers: [(page) => { page.state.body += 'x'; page.dirty = true; return 'discard'; }], prefsReplies: ['fail'], expected: false, prefsCalls: 1 },
    ];
    for (const c of cases) {
      const replies = [...c.prefsReplies];
      const s = setup({ answers: c.answers, script: { savePrefs: () => { if (replies.shift() === 'fail') throw 'denied'; } } });
      assert.equal(await s.prepareClose(), c.expected, c.name);
      assert.equal(commands(s.host).filter((n) => n === 'savePrefs').length, c.prefsCalls, c.name);
      assert.deepEqual(s.seen.questions.map((q) => q.variant), ['preferences'], c.name);
      assert.equal(s.seen.questions[0].message, CLOSE_TEXTS.prefsFailed);
    }
  });

  test('preferences changed during their write are written again; none are written privately or after a clear', async () => {
    // A setting, and a caret move kept in the workspace memory (a Map).
    const changes = [
      ['font size', (prefs) => { prefs.fontSize = 20; }, (arg) => arg.fontSize === 20],
      ['caret', (prefs) => { prefs.workspace.positions.set('article-1', { start: 3, end: 3 }); },
        (arg) => JSON.stringify(arg).includes('article-1')],
    ];
    for (const [what, change, written] of changes) {
      const s = setup({ script: { savePrefs: (arg, calls) => { if (calls.length === 1) change(s.page.prefs); } } });
      assert.equal(await s.prepareClose(), true, what);
      assert.deepEqual(commands(s.host), ['savePrefs', 'savePrefs'], what);
      assert.ok(written(s.host.calls[1].arg), what);
    }

    for (const flag of ['privateSession', 'localDataCleared']) {
      const quiet = setup();
      if (flag === 'privateSession') quiet.page.prefs.privateSession = true;
      else quiet.page.localDataCleared = true;
      assert.equal(await quiet.prepareClose(), true, flag);
      assert.deepEqual(commands(quiet.host), [], flag);
    }
  });

  test('writing that reaches the page after the close request is stored too, within a bounded number of rounds', async () => {
    // Key presses overtaken by the request arrive during the first quiet wait.
    let late = ['late keys'];
    const overtaken = setup({ delay: (page) => { if (late.length) page.state.body += late.shift(); page.dirty = true; return Promise.resolve(); } });
    overtaken.type(' typed');
    assert.equal(await overtaken.prepareClose(), true);
    assert.deepEqual(overtaken.host.calls.filter((c) => c.name === 'saveDoc').map((c) => c.arg.doc.body), ['saved typedlate keys']);

    // Writing during the closing save: stored in a second round.
    let writes = 0;
    const during = setup({ script: { saveDoc: () => { if (writes++ === 0) during.type(' more'); return { preferencesSaved: true }; } } });
    during.type(' first');
    assert.equal(await during.prepareClose(), true);
    assert.equal(during.host.calls.filter((c) => c.name === 'saveDoc').at(-1).arg.doc.body, 'saved first more');

    // Writing that never stops keeps the window open, unharmed.
    const endless = setup({ script: { saveDoc: () => { endless.type('x'); return { preferencesSaved: true }; } } });
    endless.type('y');
    assert.equal(await endless.prepareClose(), false);
    assert.equal(endless.seen.notice, LEAVE_TEXTS.changedWhileSaving);
    assert.equal(endless.page.dirty, true);
    assert.equal(endless.host.calls.filter((c) => c.name === 'saveDoc').length, 5);
  });
});

describe('clearing local data', () => {
  test('the status of an incomplete report counts what the store listed', () => {
    const cases = [
      [{ status: 'partial', removed: ['a', 'b'], failed: ['c'] }, 'Local data was partly cleared. 2 removals completed; 1 removals failed. '],
      [{ status: 'failed', removed: [], failed: ['a', 'b'] }, 'Local data could not be cleared. 0 removals completed; 2 removals failed. '],
      [{ status: 'failed', removed: ['a'], failed: ['b'] }, 'Local data was partly cleared. 1 removals completed; 1 removals failed. '],
      [{ status: 'failed', removed: [], failed: ['k'], unknown: ['k'] }, 'Local data could not be cleared. 0 removals completed; 1 removals failed. 1 storage locations could not be checked; no removal was attempted there. '],
    ];
    for (const [report, lead] of cases) assert.equal(incompleteClearText(report), lead + CLEAR_TEXTS.unchanged);
  });

  test('clearing waits for the queue, skips saves queued under the old data and reports each outcome', async () => {
    const outcomes = [
      { reply: () => ({ status: 'complete', removed: ['x'], failed: [], kept: [] }), status: CLEAR_TEXTS.cleared, dirty: false, fresh: true },
      { reply: () => ({ status: 'partial', removed: ['x'], failed: ['y'] }), status: incompleteClearText({ status: 'partial', removed: ['x'], failed: ['y'] }), dirty: true, fresh: false },
      { reply: () => { throw 'locked'; }, status: CLEAR_TEXTS.commandFailed, dirty: true, fresh: false },
    ];
    for (const o of outcomes) {
      const s = setup({ script: { clearAll: o.reply } });
      const shown = [];
      let fresh = false;
      let located = 0;
      s.confirmation.open = true;
      const clear = createClearData({
        page: s.page,
        persistence: s.persistence,
        setWorkspaceBusy: (busy) => shown.push(busy ? 'busy' : 'idle'),
        status: { show: (text) => shown.push(text), busy: () => {} },
        confirmation: s.confirmation,
        startFresh: () => { fresh = true; s.page.dirty = false; },
        resetProofreader: () => {},
        raiseRestoreRevision: () => {},
        showLibraryLocation: async () => { located += 1; },
      });
      s.type(' queued');
      s.persistence.store.save();
      await clear();
      assert.deepEqual(commands(s.host), ['clearAll'], 'the queued save wrote nothing');
      assert.deepEqual(shown, ['busy', CLEAR_TEXTS.clearing, o.status, 'idle']);
      assert.equal(s.page.dirty, o.dirty);
      assert.equal(fresh, o.fresh);
      assert.equal(located, o.fresh ? 1 : 0, 'only a complete clear names the next folder');
      assert.equal(s.page.localDataCleared, o.fresh);
      assert.equal(s.page.clearing || s.page.transitioning, false);
    }
  });
});

describe('private session', () => {
  test('writing asked for before the switch is stored; nothing is written while it is on; ending it saves again', async () => {
    const s = setup();
    const shown = [];
    const setPrivate = createPrivateSwitch({ page: s.page, persistence: s.persistence, setWorkspaceBusy: () => {}, showSwitch: (on) => shown.push(on) });
    s.type(' before');
    await setPrivate(true);
    assert.deepEqual(s.host.calls.map((c) => [c.name, c.arg.doc && c.arg.doc.body]), [['saveDoc', 'saved before']]);
    assert.equal(s.seen.saveState.at(-1), PRIVATE_TEXTS.on);

    s.type(' private');
    s.persistence.schedulePrefs();
    await s.timers.fire(s.persistence);
    assert.equal(s.host.calls.length, 1, 'nothing written privately');

    await setPrivate(false);
    assert.equal(s.seen.saveState.at(-1), PRIVATE_TEXTS.off);
    await s.timers.fire(s.persistence);
    assert.deepEqual(commands(s.host), ['saveDoc', 'saveDoc', 'savePrefs']);
    assert.equal(s.host.calls[1].arg.doc.body, 'saved before private');

    s.page.transitioning = true;
    await setPrivate(true);
    assert.equal(s.page.prefs.privateSession, false, 'refused during a workspace operation');
    assert.deepEqual(shown, [true, false, false]);
  });
});
