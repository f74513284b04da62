// Nothing goes over a network: the real window runs in a network namespace
// of its own with no interfaces, the writer types, reviews (proofreading
// included) and saves, and a trace of every process shows no attempt to
// reach an address outside the machine's own sockets.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { storedArticle } from './lib/stored-articles.js';
import { pageActions } from './lib/page-actions.js';
import { hostBinary, libraryHome, startReady } from './lib/window-host.js';

// The trace stops every process at each traced call: the traced window runs
// a few times slower than an untraced one, more so on a loaded machine.
const LIMIT_MS = 90000;

const { home, library, env, stopAndRemove } = libraryHome('offline');
const trace = join(home, 'trace.log');
let host = null;

after(() => stopAndRemove(host));

// The way into an empty network namespace that this machine allows: as
// root plainly, else as the user mapped to root in a user namespace.
function namespaceCommand() {
  const tried = [];
  for (const flags of [['-n'], ['-r', '-n']]) {
    try {
      execFileSync('unshare', [...flags, 'true'], { stdio: 'pipe', timeout: LIMIT_MS });
      return { flags };
    } catch (error) {
      tried.push(`unshare ${flags.join(' ')}: ${String(error.stderr || error.message).trim()}`);
    }
  }
  return { skip: `no network namespace can be made here (${tried.join('; ')})` };
}

function hasStrace() {
  try {
    execFileSync('strace', ['-V'], { stdio: 'pipe', timeout: LIMIT_MS });
    return true;
  } catch {
    return false;
  }
}

// Bounded as the traced host is.
const { until, editorShows, focusAtEnd, focusWindow, type, xdotool } = pageActions(() => host);

// Every address a traced process tried to reach that is not a socket of
// this machine's own (Unix sockets, the kernel's netlink).
function outsideAttempts(text) {
  const calls = text.split('\n').filter((line) => /\b(connect|sendto|sendmsg|sendmmsg)\(/.test(line));
  return calls.filter((line) => /sa_family=AF_INET6?\b/.test(line));
}

const namespace = namespaceCommand();
const strace = hasStrace();
const skip = namespace.skip || (strace ? false : 'strace is not installed');

test('typing, reviewing and saving in a namespace without a network: no process tries to reach one', { skip }, async () => {
  const words = 'The report was written very quickly by the team. It reads well enough.';
  host = await startReady({
    binary: '/usr/bin/unshare',
    args: [...namespace.flags, '--', 'strace', '-f', '-qq', '--seccomp-bpf', '-e', 'trace=connect,sendto,sendmsg,sendmmsg',
      '-o', trace, hostBinary(), '--folder', library],
    env,
    limitMs: LIMIT_MS,
  });
  // Proofreading runs too: its checker is loaded from the window's own files.
  await host.evaluate("document.querySelector('#editor').focus(); return true;");
  await focusWindow();
  await type(words);
  await editorShows(words, 'typed text');
  await host.evaluate("document.querySelector('#viewReview').click(); return true;");
  // Traced, the checker's first answer may pass its 20 s limit and the
  // review says it is unavailable until the next edit: edit again, as the
  // review asks (a space typed and taken back).
  const review = `(() => {
    const area = document.getElementById('issues');
    if (area.getAttribute('aria-busy') !== 'false') return '';
    if (area.querySelectorAll('.note-excerpt').length > 0) return 'notes';
    return area.textContent.startsWith('Review is unavailable.') ? area.textContent : '';
  })()`;
  for (let attempt = 1; ; attempt += 1) {
    const shown = await until(review, 'a review');
    if (shown === 'notes') break;
    assert.ok(attempt < 3, `attempt ${attempt}: ${shown}`);
    await focusAtEnd();
    for (const [key, text] of [['space', `${words} `], ['BackSpace', words]]) {
      await xdotool('key', key);
      await editorShows(text, `the ${key}`);
    }
  }
  await until("document.querySelector('#statusSave').textContent === 'Saved'", 'a save');
  assert.equal(storedArticle(library)?.body, words);

  // The namespace had no way out: its only interface is the loopback.
  const interfaces = readFileSync(`/proc/${host.child.pid}/net/dev`, 'utf8').split('\n').slice(2)
    .map((line) => line.split(':')[0].trim()).filter(Boolean);
  assert.deepEqual(interfaces, ['lo']);
  await host.stop();
  host = null;
  const traced = readFileSync(trace, 'utf8');
  // The host, its web process and its network process at least.
  const processes = new Set(traced.split('\n').filter(Boolean).map((line) => line.split(' ')[0]));
  assert.ok(processes.size >= 3, `the trace followed ${processes.size} processes`);
  assert.deepEqual(outsideAttempts(traced), []);
});
