// One browser and the named page servers, for a whole test file: the
// returned object's members (`context` and one per server) are filled before
// the first test and closed after the last, so `node --test` can exit.
import { after, before } from 'node:test';
import { launchChromium } from '../../lib/chromium.js';
import { startPageServer } from './page-server.js';

// servers: name -> startPageServer options, or an async function giving
// them (for pages that take a build to make). ready(env), if given, runs in
// the same hook once all is started: Node 20 runs a file's top-level before
// hooks side by side, so a second hook could not rely on this one.
export function useBrowser(servers, ready) {
  const env = { context: null };
  before(async () => {
    env.context = await launchChromium();
    for (const [name, options] of Object.entries(servers)) {
      env[name] = await startPageServer(typeof options === 'function' ? await options() : options);
    }
    if (ready) await ready(env);
  });
  after(async () => {
    await env.context.close();
    for (const name of Object.keys(servers)) await env[name].close();
  });
  return env;
}
