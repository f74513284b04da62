import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { LS_BACKUPS, LS_DOC, LS_PREFS, clearWeb, loadWeb, writeDraft } from './web-store.js';

// A Storage double over a Map; `failOn(key, op)` makes one call throw.
function fakeStorage(entries = {}) {
  const map = new Map(Object.entries(entries));
  const failures = new Set();
  const check = (op, key) => {
    if (failures.has(`${op}:${key}`) || failures.has(`${op}:*`)) throw new Error(`${op} refused`);
  };
  return {
    map,
    failOn: (key, op) => failures.add(`${op}:${key}`),
    getItem: (key) => (check('get', key), map.has(key) ? map.get(key) : null),
    setItem: (key, value) => (check('set', key), map.set(key, String(value))),
    removeItem: (key) => (check('remove', key), map.delete(key)),
  };
}
const draft = (body) => JSON.stringify({ id: 'article-1', body });
const [A, B, C] = LS_BACKUPS;

describe('writeDraft rotation', () => {
  test('full history moves down one slot and the oldest is gone', () => {
    const s = fakeStorage({ [LS_DOC]: draft('m'), [A]: draft('1'), [B]: draft('2'), [C]: draft('3') });
    writeDraft(s, { id: 'article-1', body: 'new' });
    assert.deepEqual([LS_DOC, A, B, C].map((k) => JSON.parse(s.map.get(k)).body), ['new', 'm', '1', '2']);
  });

  test('an unreadable main value is skipped and later ones move up', () => {
    const s = fakeStorage({ [LS_DOC]: '{oops', [A]: draft('1'), [B]: 'null', [C]: draft('3') });
    writeDraft(s, { body: 'new' });
    assert.deepEqual([A, B, C].map((k) => s.map.get(k)), [draft('1'), draft('3'), draft('3')]);
  });

  test('a failing rotation keeps the new main copy; a failing main write throws and changes nothing', () => {
    const s = fakeStorage({ [LS_DOC]: draft('m') });
    s.failOn(A, 'set');
    writeDraft(s, { body: 'new' });
    assert.equal(JSON.parse(s.map.get(LS_DOC)).body, 'new');
    const full = fakeStorage({ [LS_DOC]: draft('m'), [A]: draft('1') });
    full.failOn(LS_DOC, 'set');
    assert.throws(() => writeDraft(full, { body: 'new' }));
    assert.equal(full.map.get(A), draft('1'));
  });
});

describe('loadWeb', () => {
  const cases = [
    ['nothing stored', {}, { doc: null, prefs: null, recovered: false, corrupt: false }],
    ['preferences only: a fresh start', { [LS_PREFS]: '{"theme":"dark"}' }, { doc: null, prefs: { theme: 'dark' }, recovered: false, corrupt: false }],
    ['a draft from slot 2', { [LS_DOC]: 'not json', [B]: draft('two') }, { doc: { id: 'article-1', body: 'two' }, prefs: null, recovered: true, corrupt: false }],
    ['nothing readable, preferences stored', { [LS_DOC]: 'x', [LS_PREFS]: '{}' }, { doc: null, prefs: {}, recovered: false, corrupt: true }],
    // Noticed even without preferences: otherwise the first save overwrites it unseen.
    ['nothing readable, no preferences', { [A]: '{"body":3}' }, { doc: null, prefs: null, recovered: false, corrupt: true }],
    ['a lone surrogate in the draft comes back as U+FFFD', { [LS_DOC]: '{"id":"article-1","body":"a\\ud800b"}' }, { doc: { id: 'article-1', body: 'a\ufffdb' }, prefs: null, recovered: false, corrupt: false }],
    ['preferences not JSON', { [LS_PREFS]: '{', [LS_DOC]: draft('m') }, { doc: { id: 'article-1', body: 'm' }, prefs: null, recovered: false, corrupt: false }],
  ];
  for (const [name, entries, expected] of cases) {
    test(name, () => assert.deepEqual(loadWeb(fakeStorage(entries)), expected));
  }

  test('a slot that cannot be read counts as holding no draft', () => {
    const s = fakeStorage({ [A]: draft('1'), [B]: draft('2') });
    s.failOn(A, 'get');
    assert.equal(loadWeb(s).doc.body, '2');
  });
});

test('clearWeb reports removed, failed and unchecked keys', () => {
  const s = fakeStorage({ [LS_DOC]: draft('m'), [LS_PREFS]: '{}', 'quorvel.backup.v1': 'old', [B]: 'x' });
  s.failOn(LS_PREFS, 'remove');
  s.failOn(C, 'get');
  const report = clearWeb(s);
  assert.deepEqual(report, {
    status: 'partial',
    removed: [LS_DOC, B, 'quorvel.backup.v1'],
    failed: [`${LS_PREFS}: remove refused`, `${C}: contents could not be checked; removal not attempted`],
    unknown: [C],
  });
  assert.equal(clearWeb(fakeStorage()).status, 'complete');
  // Local storage that cannot be reached at all: nothing checked, nothing removed.
  const unreachable = clearWeb(null);
  assert.equal(unreachable.status, 'failed');
  assert.deepEqual(unreachable.removed, []);
  assert.deepEqual(unreachable.unknown, [LS_DOC, LS_PREFS, ...LS_BACKUPS, 'quorvel.backup.v1']);
  assert.equal(unreachable.failed.length, 6);
});
