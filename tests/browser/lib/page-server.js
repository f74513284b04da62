// Serves a built page folder over HTTP on the loopback address. Host mode
// serves build/frontend/host as the host does: the configured policy with
// the build's digests added to script-src and a fresh nonce per response
// added to style-src and put into the style element. Web mode serves
// build/frontend/web as a plain web server would, without a policy header.
import { randomBytes } from 'node:crypto';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { dirname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';

export const repoRoot = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
export const builtFrontend = join(repoRoot, 'build', 'frontend');
const NONCE_PLACEHOLDER = '__SHELL_STYLE_NONCE__';
const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm' };

export function configuredPolicy() {
  return readFileSync(join(repoRoot, 'app-config', 'content-security-policy.txt'), 'utf8').trim();
}

export function builtDigests() {
  return JSON.parse(readFileSync(join(builtFrontend, 'host-digests.json'), 'utf8'));
}

// The policy text with sources added to two of its directives.
export function servedPolicy(policy, scriptSources, nonce) {
  return policy
    .split(';')
    .map((d) => d.trim())
    .filter(Boolean)
    .map((directive) => {
      const name = directive.split(/\s+/)[0];
      if (name === 'script-src') return [directive, ...scriptSources].join(' ');
      if (name === 'style-src') return `${directive} 'nonce-${nonce}'`;
      return directive;
    })
    .join('; ')
    .concat(';');
}

// options: mode "host" or "web"; folder (default the built one of that
// mode); html (text -> text, applied to each HTML response after the nonce,
// e.g. to tamper with a script); pages (extra path -> HTML text, served
// like index.html).
export async function startPageServer({ mode = 'host', folder, html: rewrite, pages = {} } = {}) {
  const root = folder || join(builtFrontend, mode);
  const policy = configuredPolicy();
  const digests = mode === 'host' ? builtDigests() : null;
  const served = [];

  function find(path) {
    for (const candidate of [path, `${path}.html`, `${path}/index.html`, '/index.html']) {
      if (Object.hasOwn(pages, candidate)) return { key: candidate, body: Buffer.from(pages[candidate]) };
      const file = normalize(join(root, candidate));
      if (!file.startsWith(root)) continue;
      if (existsSync(file) && statSync(file).isFile()) return { key: candidate, body: readFileSync(file) };
    }
    return null;
  }

  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://page').pathname);
    served.push(path);
    const found = find(path);
    if (!found) {
      response.writeHead(404).end();
      return;
    }
    const ext = found.key.slice(found.key.lastIndexOf('.'));
    const headers = { 'content-type': TYPES[ext] || 'application/octet-stream', 'cache-control': 'no-store' };
    let body = found.body;
    if (ext === '.html') {
      let text = body.toString('utf8');
      if (mode === 'host') {
        const nonce = randomBytes(16).toString('base64');
        text = text.replace(NONCE_PLACEHOLDER, nonce);
        const sources = [...digests.global, ...(digests.pages[found.key] || [])];
        headers['content-security-policy'] = servedPolicy(policy, sources, nonce);
      }
      if (rewrite) text = rewrite(text);
      body = Buffer.from(text);
    }
    response.writeHead(200, headers).end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const origin = `http://127.0.0.1:${server.address().port}`;
  return {
    origin,
    url: (path = '/index.html') => origin + path,
    served,
    close: () =>
      new Promise((resolve) => {
        server.close(resolve);
        // The browser keeps its connections alive; they must not hold us up.
        server.closeAllConnections();
      }),
  };
}
