// The adapter object over a scripted script interface: the commands each
// member sends, the start-up sequence, and the close handshake.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  createShellAdapter, handleCloseRequest, installShellAdapter, loadedState, MENU_IDS, nextFontSize,
} from '../../frontend/src/shell/adapter.js';
import { SCRIPT_INTERFACE_GLOBAL } from '../../frontend/src/shell/script-interface.js';

// A bridge whose answers come from a table: command -> list of replies
// ({ value } or { error }), used in order.
function scriptedBridge(answers = {}) {
  const calls = [];
  const queues = Object.fromEntries(Object.entries(answers).map(([k, v]) => [k, [...v]]));
  return {
    calls,
    invoke(command, args) {
      calls.push([command, args]);
      const reply = (queues[command] || []).shift() || { value: null };
      return 'error' in reply ? Promise.reject(reply.error) : Promise.resolve(reply.value);
    },
  };
}

const start = (over) => ({ doc: null, prefs: { theme: 'dark' }, recovered: false, needs_folder: false, location: '/lib', ...over });

describe('loadDoc', () => {
  test('a configured library loads at once', async () => {
    const bridge = scriptedBridge({
      quorvel_load: [{ value: start() }],
      quorvel_library_load: [{ value: { articles: [{ id: 'a' }], recovered: [] } }],
    });
    const state = await createShellAdapter(bridge).loadDoc();
    assert.deepEqual(bridge.calls.map(([c]) => c), ['quorvel_load', 'quorvel_library_load']);
    assert.deepEqual(state, { doc: null, prefs: { theme: 'dark' }, articles: [{ id: 'a' }], location: '/lib', recovered: false });
  });

  test('without a library folder the folder is chosen before the library loads', async () => {
    const bridge = scriptedBridge({
      quorvel_load: [{ value: start({ needs_folder: true, location: '/default', doc: { id: 'legacy' } }) },
        { value: start({ location: '/chosen', prefs: null }) }],
      quorvel_choose_folder: [{ value: '/chosen' }],
      quorvel_library_load: [{ value: { articles: [], recovered: [] } }],
    });
    const state = await createShellAdapter(bridge).loadDoc();
    assert.deepEqual(bridge.calls.map(([c]) => c), ['quorvel_load', 'quorvel_choose_folder', 'quorvel_load', 'quorvel_library_load']);
    assert.equal(state.location, '/chosen');
    assert.equal(state.prefs, null);
    assert.equal(state.doc, null);
  });

  const failures = [
    ['quorvel_load', ['quorvel_load']],
    ['quorvel_choose_folder', ['quorvel_load', 'quorvel_choose_folder']],
    ['quorvel_library_load', ['quorvel_load', 'quorvel_choose_folder', 'quorvel_load', 'quorvel_library_load']],
  ];
  for (const [failing, made] of failures) {
    test(`a failing ${failing} ends it with the host's text`, async () => {
      const answers = {
        quorvel_load: [{ value: start({ needs_folder: true }) }, { value: start() }],
        quorvel_choose_folder: [{ value: null }],
        quorvel_library_load: [{ value: { articles: [], recovered: [] } }],
      };
      answers[failing] = [{ error: 'unsupported folder path' }];
      const bridge = scriptedBridge(answers);
      await assert.rejects(createShellAdapter(bridge).loadDoc(), (e) => e === 'unsupported folder path');
      assert.deepEqual(bridge.calls.map(([c]) => c), made);
    });
  }

  test('recovered is true when the draft or any one article came from a backup', () => {
    const cases = [
      [false, [], false],
      [true, [], true],
      [false, ['article-2'], true],
      [false, undefined, false],
    ];
    for (const [draft, ids, expected] of cases) {
      assert.equal(loadedState(start({ recovered: draft }), { articles: [], recovered: ids }).recovered, expected);
    }
  });
});

test('each member sends its command with exactly its arguments', async () => {
  const bridge = scriptedBridge();
  const shell = createShellAdapter(bridge);
  assert.equal(shell.library, true);
  await shell.retryLibrary();
  await shell.chooseFolder();
  await shell.openFile();
  await shell.saveDoc({ doc: { id: 'a' }, prefs: { theme: 'light' }, extra: 1 });
  await shell.savePrefs({ theme: 'dark' });
  await shell.clearAll();
  await shell.copyText('Hello');
  await shell.print();
  await shell.saveFile('a.md', '# A');
  assert.deepEqual(bridge.calls, [
    ['quorvel_library_retry', {}],
    ['quorvel_choose_folder', {}],
    ['quorvel_open_file', {}],
    ['quorvel_library_save', { doc: { id: 'a' }, prefs: { theme: 'light' } }],
    ['quorvel_save_prefs', { prefs: { theme: 'dark' } }],
    ['quorvel_clear', {}],
    ['quorvel_copy', { text: 'Hello' }],
    ['quorvel_print', {}],
    ['quorvel_save_as', { name: 'a.md', content: '# A' }],
  ]);
});

test('a bridge that throws at once still gives a rejected promise', async () => {
  const shell = createShellAdapter({ invoke() { throw 'bridge gone'; } });
  await assert.rejects(shell.print(), (e) => e === 'bridge gone');
});

test('the menu map covers exactly the fifteen ids the host sends to the page', () => {
  assert.deepEqual([...MENU_IDS].sort(), [
    'find', 'font-dec', 'font-inc', 'new', 'open', 'save', 'save-as', 'theme-dark', 'theme-light', 'theme-system',
    'view-articles', 'view-desk', 'view-read', 'view-review', 'view-write',
  ]);
});

test('nextFontSize steps the whole number the range shows, 16 when there is none', () => {
  const cases = [['16', 1, '17'], ['13', -1, '12'], ['', 1, '17'], ['abc', -1, '15'], ['20.7', 1, '21']];
  for (const [current, delta, next] of cases) assert.equal(nextFontSize(current, delta), next);
});

describe('close handshake', () => {
  const cases = [
    ['no workspace', undefined, false],
    ['the workspace agrees', { prepareClose: async () => true }, true],
    ['the workspace refuses', { prepareClose: async () => false }, false],
    ['the workspace fails', { prepareClose: async () => { throw new Error('save failed'); } }, false],
    ['a truthy answer that is not true', { prepareClose: async () => 'yes' }, false],
  ];
  for (const [what, workspace, closes] of cases) {
    test(what, async () => {
      const bridge = scriptedBridge();
      assert.equal(await handleCloseRequest({ QuorvelWorkspace: workspace }, bridge), closes);
      assert.deepEqual(bridge.calls, closes ? [['quorvel_close', {}]] : []);
    });
  }
});

test('without a script interface with invoke, nothing is defined or listened to', () => {
  for (const bridge of [undefined, {}, { listen() {} }]) {
    const win = { [SCRIPT_INTERFACE_GLOBAL]: bridge };
    assert.equal(installShellAdapter(win), null);
    assert.equal('__QUORVEL_SHELL__' in win, false);
  }
});

test('with the interface the adapter listens for the two host events', () => {
  const events = [];
  const win = { [SCRIPT_INTERFACE_GLOBAL]: { invoke: async () => null, listen: (name) => events.push(name) } };
  const shell = installShellAdapter(win);
  assert.equal(win.__QUORVEL_SHELL__, shell);
  assert.deepEqual(events, ['quorvel-close', 'quorvel-menu']);
});
