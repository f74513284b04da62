// The real page build, run into a folder of its own: what it writes and the
// digests it records for the host.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { CHECKER_MODULE_FILE } from '../../frontend/src/proofreader/checker-module.js';
import { ADAPTER_ELEMENT, inlineScripts, scriptDigest } from '../../scripts/lib/page-assembly.js';

const root = join(import.meta.dirname, '..', '..');
let out;
before(() => {
  out = mkdtempSync(join(tmpdir(), 'quorvel-page-build-'));
  execFileSync(process.execPath, [join(root, 'scripts', 'build')], {
    env: { ...process.env, QUORVEL_BUILD_OUT: out },
    stdio: 'pipe',
  });
});
after(() => rmSync(out, { recursive: true, force: true }));

const read = (...path) => readFileSync(join(out, ...path));

test('the host folder holds exactly the embedded files, the web folder no adapter', () => {
  const host = readdirSync(join(out, 'host')).sort();
  const expected = ['index.html', 'shell-adapter.js'];
  if (host.includes('proofreader-worker.js')) expected.push('proofreader-worker.js', CHECKER_MODULE_FILE);
  assert.deepEqual(host, expected.sort());
  assert.ok(!readdirSync(join(out, 'web')).includes('shell-adapter.js'));
  const web = read('web', 'index.html').toString('utf8');
  assert.ok(!web.includes('shell-adapter.js'));
});

test('both pages have four inline scripts, the same ones, and the host page ends with the adapter', () => {
  const host = read('host', 'index.html').toString('utf8');
  const web = read('web', 'index.html').toString('utf8');
  assert.equal(inlineScripts(host).length, 4);
  assert.deepEqual(inlineScripts(web), inlineScripts(host));
  const scriptElements = host.match(/<script\b[^>]*>/g);
  assert.equal(scriptElements.length, 5);
  assert.equal(scriptElements.at(-1), ADAPTER_ELEMENT.replace('</script>', ''));
  assert.match(host, /<script src="\.\/shell-adapter\.js"><\/script>\s*<\/body>/);
});

test('the meta policy is the configured one, and the digests match the final bytes', () => {
  const policy = readFileSync(join(root, 'app-config', 'content-security-policy.txt'), 'utf8').trim();
  const host = read('host', 'index.html').toString('utf8');
  assert.ok(host.includes(`<meta http-equiv="Content-Security-Policy" content="${policy}">`));
  const digests = JSON.parse(read('host-digests.json'));
  assert.deepEqual(digests.pages['/index.html'], inlineScripts(host).map(scriptDigest));
  assert.equal(digests.global.at(-1), scriptDigest(read('host', 'shell-adapter.js')));
  const scriptFiles = readdirSync(join(out, 'host')).filter((name) => name.endsWith('.js'));
  assert.equal(digests.global.length, scriptFiles.length);
});

test('the engine script is the engine bundle, and the worker source repeats it', () => {
  const scripts = inlineScripts(read('host', 'index.html').toString('utf8'));
  let engine = '';
  try {
    engine = read('engine.js').toString('utf8');
  } catch {
    // no engine entry yet: its script stays empty
  }
  assert.equal(scripts[0], engine);
  if (scripts[1]) {
    const source = new Function(`${scripts[1]}; return QuorvelWorkerSrc;`)();
    assert.ok(source.startsWith(engine));
  }
});

test('the proofreader worker is one small ASCII script without the checker module, which is its own file beside it', () => {
  const worker = read('host', 'proofreader-worker.js');
  assert.ok(worker.equals(read('web', 'proofreader-worker.js')));
  // One byte a character in the web view.
  assert.ok(worker.every((byte) => byte < 0x80));
  // No base64 copy of the module: no data address, no run of base64 text
  // anywhere near a module's size.
  const text = worker.toString('latin1');
  assert.ok(!text.includes('data:application/wasm'));
  assert.ok(!/[A-Za-z0-9+/]{100000}/.test(text), 'a long base64 run');
  assert.ok(worker.length < 2 * 1024 * 1024, `${worker.length} bytes`);
  const digests = JSON.parse(read('host-digests.json'));
  assert.equal(digests.global[0], scriptDigest(worker));

  const module = read('host', CHECKER_MODULE_FILE);
  assert.ok(module.equals(read('web', CHECKER_MODULE_FILE)));
  assert.ok(module.equals(readFileSync(join(root, 'node_modules', 'harper.js', 'dist', 'harper_wasm_bg.wasm'))));
  assert.deepEqual([...module.subarray(0, 8)], [0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00]);
});
