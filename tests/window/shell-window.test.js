// The real window under Xvfb: the product's start-up on the GTK shell with
// the embedded page, driven through the window test host.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';
import { pageActions } from './lib/page-actions.js';
import { artifactsDir, findWindow, pollUntil, productBinary, startHost } from './lib/window-host.js';

let host;
let importFile;
let exportFile;

before(async () => {
  const scratch = join(artifactsDir(), 'scratch');
  mkdirSync(scratch, { recursive: true });
  importFile = join(scratch, 'Notes.MD');
  exportFile = join(scratch, 'exported.md');
  writeFileSync(importFile, '\uFEFF# Notes\r\nline two\r\n');
  writeFileSync(exportFile, 'an older, much longer content that must not survive the save');
  host = await startHost({ args: ['--open-file', importFile, '--save-file', exportFile] });
  await host.loaded();
});

after(async () => {
  if (host) await host.stop();
});

const { xdotool } = pageActions(() => host);

const invoke = (command, args = {}) =>
  host.evaluate(`
    try { return { ok: true, value: await __QUORVEL_BRIDGE__.invoke(${JSON.stringify(command)}, ${JSON.stringify(args)}) }; }
    catch (error) { return { ok: false, type: typeof error, error }; }`);

// Collects the page's events named so, from now on, in window.__seen.
const listenInPage = (event) =>
  host.evaluate(`
    window.__seen = window.__seen || [];
    __QUORVEL_BRIDGE__.listen(${JSON.stringify(event)}, (e) => window.__seen.push(e));
    return true;`);
const seen = () => host.evaluate('return window.__seen || []');
async function seenUntil(count) {
  // The page gets the events after the host's answer; wait for them, bounded.
  const until = Date.now() + 30000;
  let list = await seen();
  while (list.length < count && Date.now() < until) {
    await new Promise((r) => setTimeout(r, 10));
    list = await seen();
  }
  return list;
}

test('the built page loads from the embedded assets under the served policy, with no violation', async () => {
  const page = await host.evaluate(`
    const style = document.querySelector('style');
    return {
      address: location.href,
      secure: isSecureContext,
      violations: window.__violations,
      bridge: typeof __QUORVEL_BRIDGE__.invoke,
      adapter: typeof window.__QUORVEL_SHELL__,
      engine: typeof window.QuorvelEngine,
      nonce: style ? style.nonce : null,
      styled: getComputedStyle(document.body).margin,
      uuid: typeof crypto.randomUUID,
    };`);
  assert.equal(page.address, 'quorvel://app/index.html');
  assert.equal(page.secure, true);
  assert.deepEqual(page.violations, []);
  assert.equal(page.bridge, 'function');
  assert.equal(page.adapter, 'object', 'the adapter script (a listed file) ran');
  assert.equal(page.engine, 'object', 'the inline engine script (a listed digest) ran');
  assert.match(page.nonce, /^[A-Za-z0-9_-]{24}$/);
  assert.equal(page.uuid, 'function');

  const injected = await host.evaluate(`
    const s = document.createElement('script');
    s.textContent = 'window.__injected = true;';
    document.head.append(s);
    await new Promise((r) => setTimeout(r, 0));
    return { ran: window.__injected === true, violations: window.__violations.map((v) => v.directive) };`);
  assert.equal(injected.ran, false, 'an inline script without a listed digest is refused');
  assert.ok(injected.violations.some((d) => d.startsWith('script-src')));
});

test('the served page is the built one with a fresh style nonce, under the policy with its digests', async () => {
  const built = join(dirname(productBinary()), 'frontend');
  const digests = JSON.parse(readFileSync(join(built, 'host-digests.json'), 'utf8'));
  const served = await host.evaluate(`
    const answer = async (path) => {
      const r = await fetch(path);
      return { text: await r.text(), type: r.headers.get('content-type'), policy: r.headers.get('content-security-policy') };
    };
    return { page: await answer('./index.html'), again: await answer('./index'), adapter: await answer('./shell-adapter.js') };`);
  const nonceOf = (policy) => policy.match(/'nonce-([A-Za-z0-9_-]+)'/)[1];
  const nonce = nonceOf(served.page.policy);
  assert.notEqual(nonceOf(served.again.policy), nonce, 'each answer draws its own nonce');
  assert.equal(served.page.text, readFileSync(join(built, 'host', 'index.html'), 'utf8').replace('__SHELL_STYLE_NONCE__', nonce));
  assert.equal(served.page.type, 'text/html; charset=utf-8');
  const directive = (name) => served.page.policy.split('; ').find((d) => d.startsWith(`${name} `)).replace(/;$/, '');
  assert.equal(directive('script-src'), ["script-src 'self' 'unsafe-inline' blob:", ...digests.global, ...digests.pages['/index.html']].join(' '));
  assert.equal(directive('style-src'), `style-src 'self' 'unsafe-inline' 'nonce-${nonce}'`);
  assert.deepEqual(served.adapter, {
    text: readFileSync(join(built, 'host', 'shell-adapter.js'), 'utf8'),
    type: 'text/javascript; charset=utf-8',
    policy: null,
  });
});

test('synchronous, asynchronous, failing and unknown commands round-trip', async () => {
  assert.deepEqual(await invoke('test_echo', { a: [1, 'x'] }), { ok: true, value: { echo: { a: [1, 'x'] }, sync: true } });
  assert.deepEqual(await invoke('test_async', { b: null }), { ok: true, value: { echo: { b: null }, sync: false } });
  assert.deepEqual(await invoke('test_fail'), { ok: false, type: 'string', error: 'the test command failed on purpose' });
  assert.deepEqual(await invoke('quorvel_nothing'), { ok: false, type: 'string', error: 'command quorvel_nothing not found' });

  const start = await invoke('quorvel_load');
  assert.equal(start.ok, true, JSON.stringify(start));
  assert.equal(start.value.needs_folder, true, 'a fresh XDG home has no library folder yet');
  const missing = await invoke('quorvel_copy', {});
  assert.deepEqual(missing, { ok: false, type: 'string', error: 'invalid argument `text` for command quorvel_copy: missing' });
});

test('a call with a wrong or missing key is refused before any dispatch', async () => {
  const answers = await host.evaluate(`
    const channel = window.webkit.messageHandlers.quorvel;
    const raw = (message) => channel.postMessage(JSON.stringify(message)).then((t) => JSON.parse(t));
    return [
      await raw({ key: '0123456789abcdef0123456789abcdef', kind: 'invoke', command: 'test_echo', args: {} }),
      await raw({ kind: 'invoke', command: 'test_echo', args: {} }),
    ];`);
  for (const answer of answers) {
    assert.deepEqual(answer, { ok: false, error: "the call was refused: it did not come from this window's page" });
  }
});

test('a message the store could not read back is refused with its reason, and the host stays up', async () => {
  const nested = (depth) => `${'['.repeat(depth)}${']'.repeat(depth)}`;
  const answers = await host.evaluate(`
    const refusal = async (doc) => {
      try { await __QUORVEL_BRIDGE__.invoke('quorvel_library_save', { doc, prefs: null }); return 'saved'; }
      catch (error) { return error; }
    };
    // Too deep for the page's own JSON code to build: sent as text, without the key.
    const raw = (text) => window.webkit.messageHandlers.quorvel.postMessage(text).then((t) => JSON.parse(t).error);
    return [
      await refusal({ id: 'article-odd', title: 't', body: 'half a pair: \\ud83d' }),
      await refusal(JSON.parse(${JSON.stringify(nested(600))})),
      await raw('{"kind":"invoke","args":{"doc":' + '['.repeat(100000) + ']'.repeat(100000) + '}}'),
      await raw('not json'),
    ];`);
  assert.match(answers[0], /^the call was refused: its message could not be read: .*surrogate/);
  assert.equal(answers[1], 'the call was refused: its message could not be read: JSON nesting is deeper than 514 levels');
  assert.equal(answers[2], answers[1]);
  assert.match(answers[3], /^the call was refused: its message could not be read: /);
  assert.equal((await invoke('quorvel_load')).ok, true);
});

test('the clipboard facility writes text; the dialog facility answers the chosen path', async () => {
  const written = await host.evaluate(`return await __QUORVEL_BRIDGE__.clipboard.writeText('copied')`);
  assert.equal(written, null);
  const chosen = await host.evaluate(`return await __QUORVEL_BRIDGE__.dialog.open({ title: 'Pick' })`);
  assert.equal(chosen, importFile);
});

// Each facility call as the page makes it: its answer, or its failure text.
const facility = (name, operation, args = {}) =>
  host.evaluate(`
    try { return { ok: true, value: await __QUORVEL_BRIDGE__.facility(${JSON.stringify(name)}, ${JSON.stringify(operation)}, ${JSON.stringify(args)}) }; }
    catch (error) { return { ok: false, error }; }`);

test('the window facility sets the GTK window title; what the capability refuses or the shell lacks says so', async () => {
  const window = await findWindow(host.display);
  const windowName = async () => (await xdotool('getwindowname', window)).stdout.trim();
  try {
    assert.deepEqual(await facility('windows', 'set_title', { title: 'Draft — quorvel' }), { ok: true, value: null });
    assert.equal(await windowName(), 'Draft — quorvel');
    assert.deepEqual(await facility('windows', 'title'), { ok: true, value: 'Draft — quorvel' });
    assert.deepEqual(await facility('windows', 'set_title', { title: 7 }), {
      ok: false, error: 'invalid argument `title` for command windows.set_title: expected a string, found number',
    });
  } finally {
    await facility('windows', 'set_title', { title: 'quorvel' });
  }
  assert.equal(await windowName(), 'quorvel');
  const size = await facility('windows', 'inner_size');
  assert.ok(size.ok && size.value.width > 0 && size.value.height > 0, JSON.stringify(size));
  assert.deepEqual(await facility('windows', 'is_resizable'), { ok: true, value: true });
  assert.deepEqual(await facility('app', 'identifier'), { ok: true, value: 'app.quorvel.writer' });
  const refused = [['windows', 'set_size'], ['windows', 'hide'], ['windows', 'close'], ['clipboard', 'read_text'], ['dialogs', 'message']];
  for (const [name, operation] of refused) {
    assert.deepEqual(await facility(name, operation, { width: 10, title: 'x' }), { ok: false, error: `${name}.${operation} not allowed on window main` });
  }
  assert.deepEqual(await facility('tray', 'new'), { ok: false, error: 'tray.new is allowed but this shell does not provide it' });
  assert.equal(await windowName(), 'quorvel');
});

test('the menu bar has the four menus; own items reach the page as "quorvel-menu", accelerators too', async () => {
  const labels = await host.request('menu-labels');
  assert.deepEqual(Object.keys(labels).sort(), ['Edit', 'File', 'Help', 'View']);
  assert.deepEqual(labels.File, ['New', 'Open…', 'Save Working Copy', 'Export Markdown…', '-', 'Close']);
  assert.equal(labels.View.length, 17);

  await host.evaluate('window.__seen = []; return true;');
  await listenInPage('quorvel-menu');
  await host.request('menu', { item: 'view-read' });
  assert.equal(await host.request('accel', { key: 's', ctrl: true, shift: true }), true);
  const events = await seenUntil(2);
  assert.deepEqual(events, [
    { event: 'quorvel-menu', payload: 'view-read' },
    { event: 'quorvel-menu', payload: 'save-as' },
  ]);
  // The edit items' shortcuts stay with the web view: Ctrl+A is no accelerator.
  assert.equal(await host.request('accel', { key: 'a', ctrl: true }), false);
});

test('the zoom items and their accelerators change the web view zoom', async () => {
  const steps = [];
  for (let i = 0; i < 6; i += 1) {
    await host.request('menu', { item: 'zoom-in' });
    steps.push(await host.request('zoom'));
  }
  assert.deepEqual(steps, [1.1, 1.25, 1.5, 1.75, 2, 2]);
  await host.request('menu', { item: 'zoom-out' });
  assert.equal(await host.request('zoom'), 1.75);
  // Ctrl with each key that means 0, + or - on common layouts, in turn.
  const keys = [['0', 1], ['plus', 1.1], ['equal', 1.25], ['KP_Add', 1.5], ['minus', 1.25], ['KP_Subtract', 1.1], ['KP_0', 1]];
  for (const [key, zoom] of keys) {
    assert.equal(await host.request('accel', { key, ctrl: true }), true, key);
    assert.equal(await host.request('zoom'), zoom, key);
  }
});

test('the predefined edit items run the web view editing commands', async () => {
  await host.evaluate(`
    const editor = document.createElement('textarea');
    editor.id = '__probe';
    editor.value = 'twelve chars';
    document.body.append(editor);
    editor.focus();
    editor.setSelectionRange(0, 0);
    return true;`);
  await host.request('predefined', { action: 'select_all' });
  const selected = await host.evaluate(`
    const editor = document.getElementById('__probe');
    const range = [editor.selectionStart, editor.selectionEnd];
    editor.remove();
    return range;`);
  assert.deepEqual(selected, [0, 12]);
});

test('the file commands run their scripted dialogs off the event loop', async () => {
  const from = host.events.length;
  const opened = await invoke('quorvel_open_file');
  assert.deepEqual(opened, { ok: true, value: { name: 'Notes.MD', content: '\uFEFF# Notes\r\nline two\r\n' } });
  const filters = await host.waitFor((e) => e.event === 'dialog-filters', 'filters', from);
  assert.deepEqual(filters.filters, [{ name: 'Text & Markdown', extensions: ['txt', 'md', 'markdown'] }]);

  const saved = await invoke('quorvel_save_as', { name: 'Draft.md', content: 'new text' });
  // The answer names the file written, not the name suggested.
  assert.deepEqual(saved, { ok: true, value: 'exported.md' });
  assert.equal(readFileSync(exportFile, 'utf8'), 'new text');
  assert.equal((await host.waitFor((e) => e.event === 'dialog-suggested', 'suggested name', from)).name, 'Draft.md');
  for (const dialog of host.events.filter((e) => e.event === 'dialog')) assert.equal(dialog.on_loop_thread, false);
});

// Runs a script that starts a navigation and answers how its load ended: a
// refused document ("load-failed") or a download. A navigation refused before
// it loads anything ends without an event.
async function navigate(script) {
  const from = host.events.length;
  await host.evaluate(`${script}; return true;`);
  return host.waitFor((e) => ['load-failed', 'loaded', 'download', 'download-failed'].includes(e.event), 'navigation end', from);
}

test('navigation away from the page, new windows and permissions are refused', async () => {
  await host.evaluate(`
    const a = document.createElement('a');
    a.href = 'https://example.invalid/';
    document.body.append(a);
    a.click();
    a.remove();
    location.href = 'file:///etc/hostname';
    return true;`);
  // A blob: document reaches the web view before it is refused; this also
  // lets the two navigations above be decided.
  const blob = await navigate("location.href = URL.createObjectURL(new Blob(['<p>not the page</p>'], { type: 'text/html' }))");
  assert.equal(blob.event, 'load-failed', JSON.stringify(blob));
  assert.ok(blob.uri.startsWith('blob:quorvel://app/'), blob.uri);
  const state = await host.evaluate(`
    const opened = window.open('quorvel://app/index.html');
    const permission = await Notification.requestPermission().catch((e) => 'error ' + e);
    return { address: location.href, opened: opened === null, permission, alive: typeof __QUORVEL_BRIDGE__ };`);
  assert.deepEqual(state, { address: 'quorvel://app/index.html', opened: true, permission: 'denied', alive: 'object' });
  assert.equal(host.events.filter((e) => e.event === 'loaded').length, 1, 'the page was never unloaded');
});

test('the context menu offers no reload, back, forward or opening a link', async () => {
  const window = await findWindow(host.display);
  const offered = {};
  for (const tag of ['div', 'a']) {
    // A cover over the whole page takes the right click.
    await host.evaluate(`
      const cover = document.createElement(${JSON.stringify(tag)});
      cover.id = '__cover';
      if (cover.tagName === 'A') cover.href = './index.html';
      Object.assign(cover.style, { position: 'fixed', inset: '0', zIndex: '2147483647', display: 'block' });
      document.body.append(cover);
      return true;`);
    const from = host.events.length;
    await xdotool('mousemove', '--window', window, '500', '400', 'click', '3');
    offered[tag] = (await host.waitFor((e) => e.event === 'context-menu', 'context menu', from)).actions;
    await host.evaluate("document.getElementById('__cover').remove(); return true;");
  }
  const refused = ['reload', 'stop', 'go-back', 'go-forward', 'open-link', 'open-link-in-new-window', 'inspect-element'];
  for (const [tag, actions] of Object.entries(offered)) assert.deepEqual(actions.filter((a) => refused.includes(a)), [], tag);
  assert.ok(offered.a.includes('copy-link-to-clipboard'), 'the rest of the menu stays');
});

test("the export fallback's blob: downloads still work", async () => {
  for (const [name, type] of [['export-fallback.md', 'text/markdown;charset=utf-8'], ['export-fallback.txt', 'text/plain;charset=utf-8']]) {
    const end = await navigate(`
      const a = document.createElement('a');
      a.href = URL.createObjectURL(new Blob(['# exported\\n'], { type: ${JSON.stringify(type)} }));
      a.download = ${JSON.stringify(name)};
      document.body.append(a);
      a.click();
      a.remove()`);
    assert.equal(end.event, 'download', JSON.stringify(end));
    assert.equal(basename(end.path), name);
    assert.equal(readFileSync(end.path, 'utf8'), '# exported\n');
  }
  assert.equal(await host.evaluate('return location.href'), 'quorvel://app/index.html');
});

test("the page's OK/Cancel and text questions get the writer's answers before it goes on", async () => {
  await host.request('answer-questions', { confirm: false, prompt: 'New title' });
  const first = await host.evaluate(`return [confirm('Replace the working material?'), prompt('Rename', 'Old title')]`);
  assert.deepEqual(first, [false, 'New title']);
  await host.request('answer-questions', { confirm: true, prompt: null });
  const second = await host.evaluate(`return [confirm('Reset the dismissals?'), prompt('Rename', 'Old title')]`);
  assert.deepEqual(second, [true, null]);
  const asked = host.events.filter((e) => e.event === 'question');
  assert.deepEqual(asked.map((e) => e.message), ['Replace the working material?', 'Rename', 'Reset the dismissals?', 'Rename']);
  assert.equal(asked[1].prefill, 'Old title');
});

test('a screenshot of the window is kept as a test artifact', async () => {
  const path = join(artifactsDir(), 'main-window.png');
  assert.equal(await host.request('snapshot', { path }), path);
  assert.ok(statSync(path).size > 1000);
});

test('Help → About names the application and shows its window icon, not a missing image', async () => {
  await host.request('predefined', { action: 'about' });
  const about = await findWindow(host.display, '^About quorvel$');
  assert.deepEqual(await host.request('about-dialog'), { program: 'quorvel', logo: [128, 128], logo_icon_name: null });
  await host.request('snapshot', { path: join(artifactsDir(), 'about-dialog.png'), screen: true });
  await xdotool('windowfocus', '--sync', about);
  await xdotool('key', 'Escape');
  await pollUntil(async () => (await host.request('about-dialog')) === null, 'the About dialog closed');
});

test('a web process that dies gets the page loaded again, with a fresh style nonce', async () => {
  const before = await host.evaluate('return document.querySelector("style").nonce');
  const loads = host.events.filter((e) => e.event === 'loaded').length;
  await host.request('terminate-web-process');
  await host.loaded(loads + 1);
  const after = await host.evaluate('return { nonce: document.querySelector("style").nonce, violations: window.__violations }');
  assert.notEqual(after.nonce, before);
  assert.deepEqual(after.violations, []);
  assert.equal(await host.request('listeners', { event: 'quorvel-close' }), 1, 'only the new page\'s adapter listens');
});

test('close requests emit "quorvel-close" and the window stays; quorvel_close ends with code 0', async () => {
  // Whatever the workspace would answer, this page keeps working.
  await host.evaluate(`
    Object.defineProperty(window, 'QuorvelWorkspace', { value: { prepareClose: async () => false }, configurable: true });
    window.__seen = [];
    return true;`);
  await listenInPage('quorvel-close');
  const from = host.events.length;
  await host.request('close');
  await host.request('predefined', { action: 'close' });
  host.child.kill('SIGTERM');
  await host.waitFor((e) => e.event === 'run' && e.kind === 'exit_requested', 'held-back exit', from);
  // The menu's close runs from the main loop after its request is answered.
  await host.waitFor(() => host.events.slice(from).filter((e) => e.event === 'close-requested').length >= 2, 'both close requests');
  const closes = host.events.slice(from).filter((e) => e.event === 'close-requested');
  assert.deepEqual(closes, [{ event: 'close-requested', cancelled: true }, { event: 'close-requested', cancelled: true }]);
  const exit = host.events.slice(from).find((e) => e.event === 'run' && e.kind === 'exit_requested');
  assert.deepEqual(exit, { event: 'run', kind: 'exit_requested', prevented: true, code: null });
  assert.deepEqual(await seenUntil(3), Array(3).fill({ event: 'quorvel-close', payload: null }));
  assert.equal(await host.evaluate('return location.href'), 'quorvel://app/index.html', 'the window is still there');

  host.evaluate('__QUORVEL_BRIDGE__.invoke("quorvel_close", {}); return true;').catch(() => {});
  const end = await host.waitExit();
  assert.deepEqual(end, { code: 0, signal: null });
});
