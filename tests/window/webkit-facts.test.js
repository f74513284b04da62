// What the shell relies on in WebKitGTK, shown on a small page served by the
// shell itself (the window test host's --assets): the policy header is
// enforced on the custom scheme, the style nonce works, the lookup falls
// back to the start page, a Blob worker runs, a worker served from the
// scheme compiles WebAssembly from a data: address and from a WebAssembly
// file of the scheme as it streams in, crypto.randomUUID exists, and
// beforeprint fires before printing.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { mkdirSync, mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { artifactsDir, startHost } from './lib/window-host.js';

const digest = (text) => `'sha256-${createHash('sha256').update(text).digest('base64')}'`;

const listed = "window.listed = true; addEventListener('beforeprint', () => { window.printEvents = (window.printEvents || 0) + 1; });";
const unlisted = 'window.unlisted = true;';
const fileScript = 'window.fromFile = true;';
// The smallest valid module: the magic number and version 1.
const worker = `
  fetch('data:application/wasm;base64,AGFzbQEAAAA=')
    .then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b))
    .then(() => postMessage('compiled'), (e) => postMessage('failed ' + e));`;
// The checker's way: a WebAssembly file of the scheme, compiled as it streams
// in (which needs its answer's type to be application/wasm).
const streamingWorker = `
  WebAssembly.compileStreaming(fetch('./tiny.wasm'))
    .then(() => postMessage('streamed'), (e) => postMessage('failed ' + e));`;
const page = `<!doctype html><html lang="en"><head><meta charset="UTF-8">
<style nonce="__SHELL_STYLE_NONCE__">body { margin: 7px; }</style>
<style>body { padding: 9px; }</style>
</head><body><p>probe</p>
<script>${listed}</script>
<script>${unlisted}</script>
<script src="./file.js"></script>
</body></html>`;

let dir;
let host;

before(async () => {
  dir = mkdtempSync(join(tmpdir(), 'quorvel-probe-'));
  writeFileSync(join(dir, 'index.html'), page);
  writeFileSync(join(dir, 'file.js'), fileScript);
  writeFileSync(join(dir, 'worker.js'), worker);
  writeFileSync(join(dir, 'streaming-worker.js'), streamingWorker);
  writeFileSync(join(dir, 'tiny.wasm'), Buffer.from([0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00]));
  writeFileSync(join(dir, 'digests.json'), JSON.stringify({ global: [digest(fileScript)], pages: { '/index.html': [digest(listed)] } }));
  host = await startHost({ args: ['--assets', dir] });
  await host.loaded();
});

after(async () => {
  if (host) await host.stop();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

test('the policy header is enforced on the custom scheme: listed scripts and the nonce style only', async () => {
  const state = await host.evaluate(`
    const body = getComputedStyle(document.body);
    return {
      listed: window.listed === true, unlisted: window.unlisted === true, fromFile: window.fromFile === true,
      margin: body.marginTop, padding: body.paddingTop,
      blocked: window.__violations.map((v) => v.directive.split('-').slice(0, 2).join('-')).sort(),
    };`);
  assert.deepEqual(state, {
    listed: true, unlisted: false, fromFile: true, margin: '7px', padding: '0px',
    blocked: ['script-src', 'style-src'],
  });
});

test('a path outside the table answers the start page; the start page is found without its extension', async () => {
  const texts = await host.evaluate(`
    const text = async (path) => (await fetch(path)).text();
    return { missing: await text('./missing.js'), bare: await text('./index'), file: await text('./file.js') };`);
  assert.ok(texts.missing.startsWith('<!doctype html>'));
  assert.ok(texts.bare.startsWith('<!doctype html>'));
  assert.equal(texts.file, fileScript);
});

test('a Blob worker runs and a worker from the scheme compiles WebAssembly from a data: address and from a file of the scheme', async () => {
  const answers = await host.evaluate(`
    const run = (worker) => new Promise((resolve) => {
      worker.onmessage = (e) => resolve(e.data);
      worker.onerror = (e) => resolve('error ' + e.message);
    });
    const blob = new Blob(['postMessage("blob ok")'], { type: 'text/javascript' });
    return {
      blob: await run(new Worker(URL.createObjectURL(blob))),
      scheme: await run(new Worker('./worker.js')),
      streamed: await run(new Worker('./streaming-worker.js')),
      uuid: typeof crypto.randomUUID === 'function' && /^[0-9a-f-]{36}$/.test(crypto.randomUUID()),
    };`);
  assert.deepEqual(answers, { blob: 'blob ok', scheme: 'compiled', streamed: 'streamed', uuid: true });
});

test('beforeprint fires before the page is printed', async () => {
  mkdirSync(artifactsDir(), { recursive: true });
  const pdf = join(artifactsDir(), 'probe-print.pdf');
  rmSync(pdf, { force: true });
  assert.equal(await host.evaluate('return window.printEvents || 0'), 0);
  await host.request('print-to-file', { path: pdf });
  assert.equal(await host.evaluate('return window.printEvents || 0'), 1);
  assert.ok(statSync(pdf).size > 0);
});
