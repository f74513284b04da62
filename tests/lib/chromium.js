// Starts Debian's Chromium through playwright-core: the browser on PATH (or
// QUORVEL_CHROMIUM), a fresh profile, and nothing that talks to the network.
import { chromium } from 'playwright-core';
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';

export function findChromium() {
  const named = process.env.QUORVEL_CHROMIUM;
  if (named) return named;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = join(dir, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not here; keep looking
      }
    }
  }
  throw new Error('chromium was not found on PATH (set QUORVEL_CHROMIUM to its path)');
}

const QUIET_FLAGS = [
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
  '--disable-gpu',
  '--disable-quic',
];

// Returns a persistent-less browser context on a fresh user-data folder;
// close() also removes that folder.
export async function launchChromium({ args = [], ...options } = {}) {
  const userDataDir = mkdtempSync(join(tmpdir(), 'quorvel-chromium-'));
  const flags = [...QUIET_FLAGS, ...args];
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: findChromium(),
    headless: true,
    args: flags,
    ...options,
  });
  const close = context.close.bind(context);
  context.close = async () => {
    try {
      await close();
    } finally {
      rmSync(userDataDir, { recursive: true, force: true });
    }
  };
  return context;
}
