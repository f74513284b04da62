// The real page build, run into a folder of its own: what it writes and the
// digests it records for the host.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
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
  if (host.includes('proofreader-worker.js')) expected.push('proofreader-worker.js');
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
  assert.equal(digests.global.length, readdirSync(join(out, 'host')).length - 1);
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

test('the proofreader worker is one ASCII script with the checker module inlined, the same in both folders', () => {
  const worker = read('host', 'proofreader-worker.js');
  assert.ok(worker.equals(read('web', 'proofreader-worker.js')));
  // One byte a character in the web view, and nothing to fetch at run time.
  assert.ok(worker.every((byte) => byte < 0x80));
  assert.ok(worker.includes('"data:application/wasm;base64,AGFzbQ'));
  const digests = JSON.parse(read('host-digests.json'));
  assert.equal(digests.global[0], scriptDigest(worker));
});
