// The built page under the policy the host serves: every inline script runs,
// a changed byte stops its script, and the page asks for nothing but its own
// files and blob: addresses.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { inlineScripts } from '../../scripts/lib/page-assembly.js';
import { launchChromium } from '../lib/chromium.js';
import { openPage } from './lib/open-page.js';
import { builtDigests, builtFrontend, configuredPolicy, startPageServer } from './lib/page-server.js';

const hostHtml = readFileSync(join(builtFrontend, 'host', 'index.html'), 'utf8');
const scripts = inlineScripts(hostHtml);

let context;
before(async () => {
  context = await launchChromium();
});
after(async () => {
  await context.close();
});

// Only the page's own origin and blob: addresses.
function foreignRequests(requests, origin) {
  return requests.filter((url) => !url.startsWith(`${origin}/`) && !url.startsWith('blob:'));
}

const settingsOpens = (page) =>
  page.evaluate(() => {
    document.getElementById('openPreferences').click();
    return document.getElementById('preferencesDialog').open;
  });

describe('host page under the served policy', () => {
  let server;
  before(async () => {
    server = await startPageServer({ mode: 'host' });
  });
  after(() => server.close());

  test('the header holds the digests and a fresh style nonce, which the style element carries', async () => {
    const first = await openPage(context, server.url(), { shell: {} });
    const second = await openPage(context, server.url(), { shell: {} });
    const policies = [first, second].map((opened) => opened.response.headers()['content-security-policy']);
    const digests = builtDigests();
    assert.equal(digests.pages['/index.html'].length, 4);
    for (const policy of policies) {
      const scriptSrc = policy.split('; ').find((d) => d.startsWith('script-src '));
      for (const digest of [...digests.global, ...digests.pages['/index.html']]) assert.ok(scriptSrc.includes(digest));
      assert.match(policy, /style-src 'self' 'unsafe-inline' 'nonce-[^']+'/);
    }
    const nonces = policies.map((p) => p.match(/'nonce-([^']+)'/)[1]);
    assert.notEqual(nonces[0], nonces[1]);
    for (const [i, opened] of [first, second].entries()) {
      assert.equal(await opened.page.evaluate(() => document.querySelector('style').nonce), nonces[i]);
      await opened.page.close();
    }
  });

  test('every script runs with no policy violation, the sheet applies and nothing foreign is requested', async () => {
    const { page, requests, violations } = await openPage(context, server.url(), { shell: {} });
    assert.deepEqual(await violations(), []);
    const ran = await page.evaluate(() => ({
      engine: typeof QuorvelEngine,
      shell: typeof __QUORVEL_SHELL__,
      masthead: getComputedStyle(document.querySelector('.masthead')).height,
    }));
    assert.equal(ran.engine, scripts[0] ? 'object' : 'undefined');
    assert.equal(ran.shell, 'object');
    assert.equal(ran.masthead, '72px');
    assert.equal(await settingsOpens(page), true);
    assert.deepEqual(foreignRequests(requests, server.origin), []);
    assert.ok(requests.includes(server.url('/shell-adapter.js')));
    await page.close();
  });

  test('without the shell interface the host page runs as a plain web page', async () => {
    const { page, violations } = await openPage(context, server.url());
    assert.deepEqual(await violations(), []);
    assert.equal(await page.evaluate(() => typeof __QUORVEL_SHELL__), 'undefined');
    assert.equal(await settingsOpens(page), true);
    await page.close();
  });
});

describe('a changed byte in an inline script stops that script', () => {
  const present = scripts.map((text, index) => ({ text, index })).filter((s) => s.text.length > 0);
  for (const { text, index } of present) {
    test(`inline script ${index + 1}`, async () => {
      // Swap one space for a tab: still valid code, but no longer the digest.
      const at = text.indexOf(' ');
      assert.ok(at >= 0);
      const changed = `${text.slice(0, at)}\t${text.slice(at + 1)}`;
      const server = await startPageServer({ mode: 'host', html: (html) => html.replace(text, () => changed) });
      try {
        const { page, violations } = await openPage(context, server.url(), { shell: {} });
        const seen = await violations();
        assert.equal(seen.length, 1);
        assert.equal(seen[0].blocked, 'inline');
        assert.equal(seen[0].directive, 'script-src-elem');
        if (index === 0) assert.equal(await page.evaluate(() => typeof QuorvelEngine), 'undefined');
        if (index === 3) assert.equal(await settingsOpens(page), false);
        await page.close();
      } finally {
        await server.close();
      }
    });
  }
});

describe('web page', () => {
  let server;
  before(async () => {
    server = await startPageServer({ mode: 'web' });
  });
  after(() => server.close());

  test('carries the policy in its meta element, no adapter, and requests only its own files', async () => {
    const { page, requests, violations } = await openPage(context, server.url());
    const state = await page.evaluate(() => ({
      policy: document.querySelector('meta[http-equiv="Content-Security-Policy"]').content,
      adapterElements: document.querySelectorAll('script[src]').length,
      inline: document.querySelectorAll('script:not([src])').length,
      shell: typeof __QUORVEL_SHELL__,
    }));
    assert.deepEqual(state, { policy: configuredPolicy(), adapterElements: 0, inline: 4, shell: 'undefined' });
    assert.deepEqual(await violations(), []);
    assert.equal(await settingsOpens(page), true);
    assert.deepEqual(foreignRequests(requests, server.origin), []);
    await page.close();
  });
});
