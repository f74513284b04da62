// Starts Xvfb on a free display and the window test host (or any binary) on
// it, with a temporary XDG home, and speaks the host's line protocol: one
// JSON request per line in, answers and events as JSON lines out.
import { execFile, spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { createInterface } from 'node:readline';
import { promisify } from 'node:util';

const LIMIT_MS = 30000; // a safety bound only: every wait ends on an event first

export function productBinary() {
  const binary = process.env.QUORVEL_BINARY;
  if (!binary) throw new Error('QUORVEL_BINARY is not set (scripts/test sets it to build/quorvel)');
  return binary;
}

export function hostBinary() {
  return process.env.QUORVEL_WINDOW_HOST || join(dirname(productBinary()), 'quorvel-window-host');
}

export const artifactsDir = () => join(dirname(productBinary()), 'window-test-artifacts');

// Xvfb with -displayfd tells us which display it took.
export async function startXvfb() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x900x24', '-nolisten', 'tcp', '-noreset'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  let errors = '';
  xvfb.stderr.on('data', (d) => { errors += d; });
  const display = await new Promise((resolve, reject) => {
    let text = '';
    xvfb.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) resolve(`:${text.trim()}`);
    });
    xvfb.on('exit', (code) => reject(new Error(`Xvfb ended (${code}): ${errors}`)));
    setTimeout(() => reject(new Error(`Xvfb named no display within ${LIMIT_MS} ms: ${errors}`)), LIMIT_MS).unref();
  }).catch((error) => {
    xvfb.kill('SIGKILL');
    throw error;
  });
  return { display, stop: () => xvfb.kill('SIGKILL') };
}

const execFileAsync = promisify(execFile);

// Runs xdotool on `display`, bounded.
export const xdotoolOn = (display, timeout = LIMIT_MS) => (...args) =>
  execFileAsync('xdotool', args, { env: { ...process.env, DISPLAY: display }, timeout });

// The id of the visible window titled "quorvel" (or matching `name`) on
// `display`. xdotool's own --sync fails outright when a window vanishes
// during its tree walk (BadWindow from the short-lived windows GTK makes at
// start), so ask again; a window GTK has made is mapped a moment later.
export async function findWindow(display, name = '^quorvel$') {
  const xdotool = xdotoolOn(display);
  const end = Date.now() + LIMIT_MS;
  let last = '';
  for (;;) {
    try {
      const { stdout } = await xdotool('search', '--onlyvisible', '--name', name);
      const id = stdout.trim().split('\n')[0];
      if (/^\d+$/.test(id)) return id;
    } catch (error) {
      last = String(error.stderr || error.message).trim(); // nothing yet, or the race above
    }
    if (Date.now() > end) throw new Error(`no window ${name} within ${LIMIT_MS} ms${last ? `: ${last}` : ''}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// A temporary home named after `name`, with the XDG folders of a process
// started in it (and `more` of its environment).
export function tempHome(name = 'window', more = {}) {
  const home = mkdtempSync(join(tmpdir(), `quorvel-${name}-`));
  return {
    home,
    env: { HOME: home, XDG_CONFIG_HOME: join(home, 'config'), XDG_DATA_HOME: join(home, 'data'), XDG_CACHE_HOME: join(home, 'cache'), ...more },
    // The web view's processes may still be writing their caches for a moment.
    remove: () => rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 50 }),
  };
}

// The home of a test file's hosts, with the library folder in it that
// outlives each host process. `stopAndRemove(host)` is the clean-up after
// the file: the host still running, then the home. Without a shader cache a
// killed window's web process, which may outlive it briefly, writes nothing
// into the folders being removed.
export function libraryHome(name, { shaderCache = true } = {}) {
  const home = tempHome(name, shaderCache ? {} : { MESA_SHADER_CACHE_DISABLE: 'true' });
  const library = join(home.home, 'library');
  mkdirSync(library);
  return {
    ...home,
    library,
    async stopAndRemove(host) {
      if (host) await host.stop();
      home.remove();
    },
  };
}

// The host process with its protocol. `events` holds every event line so far.
// `prepare(home)` may fill the temporary home before the process starts;
// `limitMs` is the bound of its waits (a traced host runs slower).
export async function startHost({ args = [], env = {}, binary = hostBinary(), prepare = null, limitMs = LIMIT_MS } = {}) {
  if (!existsSync(binary)) throw new Error(`${binary} is missing: build the project first`);
  const xvfb = await startXvfb();
  const home = tempHome();
  if (prepare) prepare(home.home);
  const spawnedAt = process.hrtime.bigint();
  const child = spawn(binary, args, {
    env: { ...process.env, ...home.env, DISPLAY: xvfb.display, WAYLAND_DISPLAY: '', GDK_BACKEND: 'x11', NO_AT_BRIDGE: '1', GSETTINGS_BACKEND: 'memory', ...env },
    stdio: ['pipe', 'pipe', 'pipe'],
    detached: true, // its own process group, with the web view's processes
  });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  const events = [];
  const waiters = new Set();
  const answers = new Map();
  let nextId = 1;
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  const lines = createInterface({ input: child.stdout });
  // 'exit' may come before the last lines are read; the web view's processes
  // share the pipe, so its end can come later still: wait for it, bounded.
  const drained = new Promise((resolve) => lines.on('close', resolve));
  const ended = exited.then((e) => Promise.race([drained, new Promise((r) => setTimeout(r, 2000).unref())]).then(() => e));
  lines.on('line', (line) => {
    let message;
    try { message = JSON.parse(line); } catch { return; }
    if ('id' in message && answers.has(message.id)) {
      answers.get(message.id)(message);
      answers.delete(message.id);
      return;
    }
    events.push(message);
    for (const w of [...waiters]) w();
  });

  const bounded = (promise, what) => {
    let timer;
    const limit = new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`no ${what} within ${limitMs} ms; stderr:\n${stderr}`)), limitMs);
    });
    return Promise.race([promise, limit, ended.then((e) => { throw new Error(`host ended (${e.code ?? e.signal}) before ${what}; stderr:\n${stderr}`); })]).finally(() => clearTimeout(timer));
  };

  const host = {
    child,
    display: xvfb.display,
    spawnedAt,
    events,
    exited,
    get stderr() { return stderr; },
    // The first event (from `from` on) that matches.
    waitFor(match, what = 'event', from = 0) {
      return bounded(new Promise((resolve) => {
        const check = () => {
          const found = events.slice(from).find(match);
          if (found) { waiters.delete(check); resolve(found); }
        };
        waiters.add(check);
        check();
      }), what);
    },
    async request(op, fields = {}) {
      const id = nextId++;
      const answer = new Promise((resolve) => answers.set(id, resolve));
      child.stdin.write(`${JSON.stringify({ id, op, ...fields })}\n`);
      const message = await bounded(answer, `answer to ${op}`);
      if (!message.ok) throw new Error(`${op} failed: ${JSON.stringify(message.error)}`);
      return message.value;
    },
    // Runs the body as an async function in the page; answers its value.
    evaluate(script) { return host.request('eval', { script }); },
    // Polls a page expression until it is truthy, bounded; answers its value.
    until(expression, what = expression) {
      return pollUntil(() => host.evaluate(`return (${expression});`), what, { limitMs });
    },
    // Answers once the page finished loading `count` times.
    loaded(count = 1) {
      return host.waitFor(() => events.filter((e) => e.event === 'loaded').length >= count, `page load ${count}`);
    },
    waitExit() { return bounded(exited, 'process end'); },
    async stop() {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
      await exited;
      try {
        process.kill(-child.pid, 'SIGKILL');
      } catch (error) {
        if (error.code !== 'ESRCH') throw error; // the group is gone already
      }
      xvfb.stop();
      home.remove();
    },
    home: home.home,
    limitMs,
  };
  return host;
}

// The page takes the writer's keys: the editor is enabled; with the
// workspace up, everything the page offers is there.
export const EDITOR_ENABLED = "!document.querySelector('#editor').disabled";
export const WRITING_READY = `${EDITOR_ENABLED} && Boolean(window.QuorvelWorkspace)`;

// startHost, answered once the page has loaded and `ready` holds, within
// the host's bound; a host that does not get there is stopped.
export async function startReady(options, ready = WRITING_READY) {
  const host = await startHost(options);
  try {
    await host.loaded();
    await host.until(ready, 'start-up');
    return host;
  } catch (error) {
    await host.stop();
    throw error;
  }
}

// Polls `check` (sync or async) until its answer passes `done` (any truthy
// answer by default), and answers that; bounded by `limitMs`. `last` words
// the last answer for the error.
export async function pollUntil(check, what, { done = Boolean, last = null, limitMs = LIMIT_MS } = {}) {
  const end = Date.now() + limitMs;
  for (;;) {
    const value = await check();
    if (done(value)) return value;
    if (Date.now() > end) throw new Error(`no ${what} within ${limitMs} ms${last ? last(value) : ''}`);
    await new Promise((r) => setTimeout(r, 25));
  }
}

// Polls until `check` answers true itself. A check may answer what it saw
// instead of false: the error shows the last answer.
export const untilTrue = (check, what) =>
  pollUntil(check, what, { done: (value) => value === true, last: (value) => ` (last: ${JSON.stringify(value)})` });
