// The product binary started a second time while its window holds the
// library: the second start opens no window, changes nothing in the
// per-user folders or the library, brings the running window forward (it
// takes the keyboard focus from another window) and ends with code 0.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { findWindow, pollUntil, productBinary, startXvfb, tempHome, xdotoolOn } from './lib/window-host.js';

const run = promisify(execFile);

// Every file under `folder`, path to bytes.
function files(folder, into = {}) {
  if (!existsSync(folder)) return into;
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) files(path, into);
    else into[path] = readFileSync(path).toString('base64');
  }
  return into;
}

test('a second start brings the running window forward, changes nothing and ends with code 0', async () => {
  const xvfb = await startXvfb();
  const xdotool = xdotoolOn(xvfb.display);
  const first = tempHome('second-start');
  const other = tempHome('second-start-other');
  const envOf = (home) => ({ ...process.env, ...home.env, DISPLAY: xvfb.display, WAYLAND_DISPLAY: '', GDK_BACKEND: 'x11', NO_AT_BRIDGE: '1', MESA_SHADER_CACHE_DISABLE: 'true' });
  // The visible windows titled "quorvel"; xdotool fails while there is none.
  const windows = async () => {
    const { stdout } = await xdotool('search', '--onlyvisible', '--name', '^quorvel$').catch(() => ({ stdout: '' }));
    return stdout.trim().split('\n').filter((id) => /^\d+$/.test(id));
  };
  const children = [];
  const launch = (home) => {
    const child = spawn(productBinary(), [], { env: envOf(home), stdio: 'ignore', detached: true });
    children.push(child);
    return child;
  };
  try {
    const running = launch(first);
    const window = await findWindow(xvfb.display);
    // The first start made the library folder: its state is what must stay.
    await pollUntil(() => statSync(join(first.home, 'data', 'app.quorvel.writer', 'quorvel'), { throwIfNoEntry: false })?.isDirectory(),
      'the library folder of the first start');
    // A window of another account's settings takes the focus.
    launch(other);
    const others = await pollUntil(async () => (await windows()).find((id) => id !== window), 'the other window');
    await xdotool('windowfocus', '--sync', others);
    const focused = async () => (await xdotool('getwindowfocus')).stdout.trim();
    assert.equal(await focused(), others);
    // The per-user folders (the web view's caches are its own business).
    const stored = () => files(join(first.home, 'config'), files(join(first.home, 'data')));
    const before = stored();

    const second = await run(productBinary(), [], { env: envOf(first), timeout: 30000 }).then(
      ({ stderr }) => ({ code: 0, stderr }),
      (error) => ({ code: error.code, stderr: error.stderr }),
    );
    assert.equal(second.code, 0);
    assert.equal(second.stderr, 'The library is open in another window; that window was brought forward.\n');
    await pollUntil(async () => (await focused()) === window, 'the running window in front');
    assert.deepEqual(stored(), before);
    assert.equal(running.exitCode, null, 'the first window still runs');
    assert.equal((await windows()).length, 2, 'no third window');
  } finally {
    for (const child of children) {
      try {
        process.kill(-child.pid, 'SIGKILL');
      } catch (error) {
        if (error.code !== 'ESRCH') throw error;
      }
    }
    xvfb.stop();
    first.remove();
    other.remove();
  }
});
