import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { freshDoc } from './articles.js';
import { TEXTS, createPersistence } from './persistence.js';
import { pageRecord } from '../../../../tests/lib/page-record.js';

// A host whose replies the test settles one by one, in any order.
function heldHost() {
  const calls = [];
  const adapter = {};
  for (const name of ['saveDoc', 'savePrefs', 'clearAll']) {
    adapter[name] = (arg) => new Promise((resolve, reject) => calls.push({ name, arg: JSON.parse(JSON.stringify(arg ?? null)), resolve, reject }));
  }
  return { adapter, calls };
}

// Manual timers: fire() runs every pending callback.
function manualTimers() {
  const pending = new Map();
  let next = 1;
  return {
    setTimeout: (fn) => (pending.set(next, fn), next++),
    clearTimeout: (id) => pending.delete(id),
    fire() {
      const fns = [...pending.values()];
      pending.clear();
      return Promise.all(fns.map((fn) => fn()));
    },
    count: () => pending.size,
  };
}

function setup({ hostMode = true, storage = () => null } = {}) {
  const host = heldHost();
  const timers = manualTimers();
  const seen = { saveState: [], notice: '', prefsStatus: [], banner: null, list: [] };
  const page = pageRecord({ state: { ...freshDoc(), id: 'article-1', body: 'one' }, dirty: true });
  const ui = {
    saveState: (text) => seen.saveState.push(text),
    notice: (text) => { seen.notice = text; },
    noticeText: () => seen.notice,
    preferenceStatus: (text, failed) => seen.prefsStatus.push([text, failed]),
    libraryStatus: (text) => seen.list.push(text),
    showBanner: (text) => { seen.banner = text; },
    hideBanner: () => { seen.banner = null; },
    hidePortableHint: () => {},
  };
  const p = createPersistence({ page, shell: () => (hostMode ? host.adapter : null), storage, ui, timers });
  const settle = async () => { for (let i = 0; i < 5; i += 1) await new Promise((r) => setImmediate(r)); };
  return { p, page, host, timers, seen, settle };
}

describe('host saves through the queue', () => {
  test('writes reach the host one at a time, in order, even when answered out of order', async () => {
    const { p, page, host, settle } = setup();
    const first = p.store.save();
    page.state.body = 'two';
    const second = p.store.save();
    const prefsWrite = p.queueNativePreferences(page.prefs);
    await settle();
    assert.deepEqual(host.calls.map((c) => c.name), ['saveDoc']);
    host.calls[0].resolve({ preferencesSaved: true, preferencesError: null });
    await settle();
    assert.deepEqual(host.calls.map((c) => c.arg.doc && c.arg.doc.body), ['one', 'two']);
    host.calls[1].resolve({ preferencesSaved: false, preferencesError: 'disk' });
    await settle();
    assert.equal(host.calls[2].name, 'savePrefs');
    host.calls[2].resolve(null);
    assert.deepEqual(await Promise.all([first, second, prefsWrite]), [true, true, undefined]);
  });

  test('typing during a write keeps the article dirty and not "Saved"', async () => {
    const { p, page, host, seen, settle } = setup();
    const saving = p.store.save();
    await settle();
    page.state.body = 'typed meanwhile';
    host.calls[0].resolve({ preferencesSaved: true });
    assert.equal(await saving, true);
    assert.equal(page.dirty, true);
    assert.notEqual(seen.saveState.at(-1), TEXTS.saved);
    assert.equal(page.articles[0].body, 'one');
  });

  test('a queued save whose turn comes after the private session or a new epoch sends nothing', async () => {
    const { p, page, host, settle } = setup();
    const blocking = p.store.save();
    const afterPrivate = p.store.save();
    const afterEpoch = p.saveLibraryArticle({ ...page.state, id: 'article-9' });
    const prefsAfterEpoch = p.queueNativePreferences(page.prefs);
    await settle();
    page.prefs.privateSession = true;
    host.calls[0].resolve({ preferencesSaved: true });
    assert.equal(await afterPrivate, false);
    page.prefs.privateSession = false;
    p.raiseEpoch();
    assert.equal(await afterEpoch, false);
    assert.equal(await prefsAfterEpoch, undefined);
    assert.equal(await blocking, true);
    assert.equal(host.calls.length, 1);
  });

  test('a failed save shows the banner with at most 350 characters of the reason', async () => {
    const { p, page, host, seen, settle } = setup();
    const saving = p.store.save();
    await settle();
    host.calls[0].reject('x'.repeat(400));
    assert.equal(await saving, false);
    assert.equal(seen.banner, `${TEXTS.banner} Details: ${'x'.repeat(350)}`);
    assert.equal(seen.saveState.at(-1), TEXTS.hostFailed);
    assert.equal(seen.notice, TEXTS.hostFailed);
    assert.equal(page.dirty, true);
    assert.equal(page.loadFailed, false);
  });

  test('guards, in order', async () => {
    const cases = [
      // Before every other: an editor that never showed the stored article.
      ['stored article not shown', (pg) => { pg.startArticleLoaded = false; pg.prefs.autosave = false; }, TEXTS.storageUnavailable],
      ['autosave off', (pg) => { pg.prefs.autosave = false; }, TEXTS.autosaveOff],
      ['private session', (pg) => { pg.prefs.privateSession = true; }, TEXTS.privateSession],
      ['library unavailable', (pg) => { pg.loadFailed = true; }, TEXTS.storageUnavailable],
      ['library not loaded', (pg) => { pg.libraryReady = false; }, TEXTS.storageUnavailable],
      ['invalid material', (pg) => { pg.state.editorial = { version: 3 }; pg.prefs.autosave = false; }, TEXTS.blocked],
    ];
    for (const [name, arrange, text] of cases) {
      const { p, page, host, seen } = setup();
      arrange(page);
      assert.equal(await p.store.save(), false, name);
      assert.ok(seen.saveState.at(-1).startsWith(text), name);
      assert.equal(host.calls.length, 0, name);
    }
    const { p, page, host, settle } = setup();
    page.prefs.autosave = false;
    const forced = p.explicitArticleSave();
    await settle();
    host.calls[0].resolve({ preferencesSaved: true });
    assert.equal(await forced, true);
  });
});

describe('preference saves', () => {
  test('nothing is written while start-up runs or after it failed', async () => {
    const { p, page, host, timers, seen } = setup();
    page.initializing = true;
    p.schedulePrefs();
    assert.equal(timers.count(), 0);
    page.initializing = false;
    page.loadFailed = true;
    p.schedulePrefs();
    assert.deepEqual(seen.prefsStatus.at(-1), [TEXTS.settingsBlocked, true]);
    await p.queueNativePreferences(page.prefs);
    assert.equal(host.calls.length, 0);
  });

  test('a late answer leaves the newer status text alone', async () => {
    const { p, host, timers, seen, settle } = setup();
    p.schedulePrefs();
    timers.fire();
    await settle();
    p.schedulePrefs();
    host.calls[0].resolve(null);
    await settle();
    assert.deepEqual(seen.prefsStatus.at(-1), [TEXTS.settingsSaving, false]);
    timers.fire();
    await settle();
    host.calls[1].reject('disk full');
    await settle();
    assert.deepEqual(seen.prefsStatus.at(-1), [TEXTS.settingsFailed, true]);
    assert.equal(seen.notice, TEXTS.prefsFailedNotice);
  });

  test('pending saves are handed to the queue before the private session starts', async () => {
    const { p, page, host, settle } = setup();
    p.scheduleSave();
    p.schedulePrefs();
    const flushed = p.flushPendingSaves();
    await settle();
    host.calls[0].resolve({ preferencesSaved: true });
    await settle();
    host.calls[1].resolve(null);
    await flushed;
    page.prefs.privateSession = true;
    assert.deepEqual(host.calls.map((c) => c.name), ['saveDoc', 'savePrefs']);
  });
});

test('scheduleSave debounces and gives up after an epoch change', async () => {
  const { p, host, timers, settle } = setup();
  p.scheduleSave();
  p.scheduleSave();
  assert.equal(timers.count(), 1);
  p.raiseEpoch();
  await timers.fire();
  await settle();
  assert.equal(host.calls.length, 0);
});

describe('clearing without the host', () => {
  test('local storage that cannot be reached is reported as unchecked, never as a failed command', () => {
    const denied = () => { throw new Error('The operation is insecure.'); };
    const report = setup({ hostMode: false, storage: denied }).p.store.clear();
    assert.equal(report.status, 'failed');
    assert.equal(report.unknown.length, 6);
    assert.deepEqual(report.removed, []);
  });
});
