// One browser and a page server for each mode, for a whole test file: the
// returned object's members are filled before the first test and closed
// after the last, so `node --test` can exit.
import { after, before } from 'node:test';
import { launchChromium } from '../../lib/chromium.js';
import { startPageServer } from './page-server.js';

export function useBothModes() {
  const env = { context: null, web: null, host: null };
  before(async () => {
    env.context = await launchChromium();
    env.web = await startPageServer({ mode: 'web' });
    env.host = await startPageServer({ mode: 'host' });
  });
  after(async () => {
    await env.context.close();
    await env.web.close();
    await env.host.close();
  });
  return env;
}
