// The product binary itself: without a display it ends at once with code
// 101 and says why; with one it opens the window "quorvel".
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { promisify } from 'node:util';
import { findWindow, productBinary, startXvfb, tempHome } from './lib/window-host.js';

const run = promisify(execFile);

test('without a display the binary ends with code 101 and a message', async () => {
  const home = tempHome();
  try {
    const env = { ...process.env, ...home.env };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    const outcome = await run(productBinary(), [], { env, timeout: 30000 }).then(
      () => ({ code: 0, stderr: '' }),
      (error) => ({ code: error.code, stderr: error.stderr }),
    );
    assert.equal(outcome.code, 101);
    assert.match(outcome.stderr, /^quorvel failed to start: no display to open the window on/m);
  } finally {
    home.remove();
  }
});

test('on a display the binary opens its window titled "quorvel"', async () => {
  const xvfb = await startXvfb();
  const home = tempHome();
  const child = spawn(productBinary(), [], {
    env: { ...process.env, ...home.env, DISPLAY: xvfb.display, WAYLAND_DISPLAY: '', GDK_BACKEND: 'x11', NO_AT_BRIDGE: '1' },
    stdio: 'ignore',
  });
  try {
    assert.match(await findWindow(xvfb.display), /^\d+$/);
    assert.equal(child.exitCode, null, 'still running');
  } finally {
    child.kill('SIGKILL');
    xvfb.stop();
    home.remove();
  }
});
