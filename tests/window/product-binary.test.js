// The product binary itself: without a display it ends at once with code
// 101 and says why; with one it opens the window "quorvel", and on a bare
// virtual display (no session bus, as the README's headless line runs it)
// its first start, folder question and all, prints no warning.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { promisify } from 'node:util';
import { findWindow, productBinary, startXvfb, tempHome, xdotoolOn } from './lib/window-host.js';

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

test('on a display without a session bus the binary opens its window titled "quorvel" and stays quiet', async () => {
  const xvfb = await startXvfb();
  const home = tempHome();
  const env = { ...process.env, ...home.env, DISPLAY: xvfb.display, WAYLAND_DISPLAY: '', GDK_BACKEND: 'x11' };
  for (const name of ['DBUS_SESSION_BUS_ADDRESS', 'XDG_RUNTIME_DIR', 'GSETTINGS_BACKEND', 'NO_AT_BRIDGE']) delete env[name];
  const child = spawn(productBinary(), [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  try {
    assert.match(await findWindow(xvfb.display), /^\d+$/);
    // The first start asks for the library folder; closing the chooser
    // writes its settings.
    const chooser = await findWindow(xvfb.display, '^Choose quorvel autosave folder$');
    const xdotool = xdotoolOn(xvfb.display);
    await xdotool('windowfocus', '--sync', chooser);
    await xdotool('key', 'Escape');
    await new Promise((r) => setTimeout(r, 1000));
    assert.equal(child.exitCode, null, 'still running');
    assert.equal(stderr, '');
  } finally {
    child.kill('SIGKILL');
    xvfb.stop();
    home.remove();
  }
});
