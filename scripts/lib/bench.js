// What the page benchmarks share: the command line, figures and goal lines,
// the window test host's library and processes, settled memory, and in the
// page the settled review and the clock from a keystroke to the painted
// notes.
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');

// The command line of a page benchmark: answers its flags (--…); the other
// argument names the build folder (build/ by default), whose quorvel the
// window test host runs.
export function benchFlags() {
  const args = process.argv.slice(2);
  process.env.QUORVEL_BINARY = join(resolve(args.find((a) => !a.startsWith('--')) || join(root, 'build')), 'quorvel');
  return args.filter((a) => a.startsWith('--'));
}

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
export const spread = (values) => `${Math.min(...values).toFixed(0)}–${Math.max(...values).toFixed(0)}`;
export const ms = (value) => `${Math.round(value).toLocaleString('en')} ms`;
export const mib = (kib) => `${(kib / 1024).toFixed(0)} MiB`;

// One goal with its measured figure: PASS or MISS, or NOT MEASURED when the
// figure could not be taken.
export function goalLine(goal, measured, limit, shown = ms) {
  if (measured === null || Number.isNaN(measured)) return `goal: ${goal}: no figure  NOT MEASURED`;
  return `goal: ${goal}: ${shown(measured)}  ${measured <= limit ? 'PASS' : 'MISS'}`;
}

// The two settings every goal is measured under, spelling and grammar on
// (the default) and off; rounds alternate which runs first.
export const CHECKS = [{ name: 'on', spelling: true }, { name: 'off', spelling: false }];
export const roundOrder = (round) => (round % 2 === 0 ? CHECKS : [...CHECKS].reverse());

export function storedArticle(id, title, body, checks = true) {
  const now = new Date().toISOString();
  return {
    id, title, body, createdAt: now, updatedAt: now,
    reviewSettings: { spelling: checks, grammar: checks },
  };
}

// A `prepare` for startHost: a library holding the article, named by the
// pointer file, so the window opens it at start.
export function libraryWith(article) {
  return (home) => {
    const dataDir = join(home, 'data', 'app.quorvel.writer', 'quorvel');
    mkdirSync(join(dataDir, 'articles'), { recursive: true });
    writeFileSync(join(dataDir, 'articles', `${article.id}.json`), JSON.stringify(article));
    mkdirSync(join(home, 'config', 'app.quorvel.writer'), { recursive: true });
    writeFileSync(join(home, 'config', 'app.quorvel.writer', 'quorvel-folder.txt'), dataDir);
  };
}

// The process and every process below it, with their names.
export function processTree(rootPid) {
  const children = new Map();
  const names = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const close = stat.lastIndexOf(')');
      names.set(Number(entry), stat.slice(stat.indexOf('(') + 1, close));
      const ppid = Number(stat.slice(close + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch { /* the process ended meanwhile */ }
  }
  const out = [];
  const walk = (pid) => {
    out.push({ pid, name: names.get(pid) || '?' });
    for (const child of children.get(pid) || []) walk(child);
  };
  walk(rootPid);
  return out;
}

function statusKiB(pid, file, field) {
  try {
    const match = readFileSync(`/proc/${pid}/${file}`, 'utf8').match(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm'));
    return match ? Number(match[1]) : 0;
  } catch {
    return 0;
  }
}
export const rssKiB = (pid) => statusKiB(pid, 'status', 'VmRSS');
// The proportional set size: pages shared between processes (the WebKit and
// GTK libraries) count once in all, split among the processes that map them.
export const pssKiB = (pid) => statusKiB(pid, 'smaps_rollup', 'Pss');
// Pages no other process maps: unlike PSS, the same whatever else runs on
// the machine (other WebKit processes share the libraries' pages).
export const privateKiB = (pid) => statusKiB(pid, 'smaps_rollup', 'Private_Clean') + statusKiB(pid, 'smaps_rollup', 'Private_Dirty');

export const webProcess = (host) => processTree(host.child.pid).find((p) => p.name.startsWith('WebKitWebProces'));
export const webPssKiB = (host) => {
  const web = webProcess(host);
  return web ? pssKiB(web.pid) : 0;
};

// Memory once it has settled, not a passing peak: samples every 250 ms until
// the last 3 s of samples lie within 2 MiB of each other (at most `limitMs`).
// Answers the last sample, the highest seen and whether it settled.
export async function settledKiB(read, limitMs = 30000) {
  const samples = [];
  const end = Date.now() + limitMs;
  for (;;) {
    samples.push(read());
    const recent = samples.slice(-12);
    const settled = recent.length === 12 && Math.max(...recent) - Math.min(...recent) <= 2048;
    if (settled || Date.now() > end) return { kib: samples[samples.length - 1], peak: Math.max(...samples), settled };
    await new Promise((r) => setTimeout(r, 250));
  }
}

// In the page: the text put into the editor as one edit.
export function putInEditor(text) {
  const editor = document.getElementById('editor');
  editor.focus();
  editor.value = text;
  editor.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText' }));
  return true;
}

// In the page: the review has settled on the current text, its notes
// rendered and the check answered when one runs. Answers the status line
// then (also once it says the check could not run), else null.
export function reviewSettled() {
  const said = document.getElementById('proofreadingStatus').textContent;
  if (/could not run/.test(said)) return said;
  if (document.getElementById('issues').getAttribute('aria-busy') !== 'false') return null;
  return /^Checking|will update/.test(said) ? null : said;
}

// In the page (the built page or the window's): the clock of one keystroke.
// It records when the key went down, when the 150 ms analysis timer fired
// (the first timer of that length set after the key is wrapped to note it),
// when the analysis worker's reply came in and when the page was done
// handling it (a listener of the worker's added after the page's own, found
// by the first analysis request posted), when the engine's notes first
// rendered (the note area no longer busy) and when the notes were complete:
// with spelling or grammar on, once the status says the check answered;
// each followed by the first frame painted after it.
// `window.__keystroke.arm(checks)` arms it for the next key and
// `window.__keystroke.pending` answers the figures; a check that could not
// run answers its status.
export function installKeystrokeClock() {
  if (window.__keystroke) return true;
  const clock = { armed: null };
  window.__keystroke = clock;
  const plainSetTimeout = window.setTimeout.bind(window);
  window.setTimeout = (callback, delay, ...rest) => {
    const run = clock.armed;
    if (delay !== 150 || typeof callback !== 'function' || !run || run.down === null) return plainSetTimeout(callback, delay, ...rest);
    // Set after the key went down: the analysis timer that key started.
    return plainSetTimeout(() => {
      if (run.debounce === null) run.debounce = performance.now();
      callback(...rest);
    }, delay);
  };
  // The analysis worker's requests carry the revision of the reply the page holds.
  const watched = new WeakSet();
  const post = Worker.prototype.postMessage;
  Worker.prototype.postMessage = function postMessage(message, ...rest) {
    if (message && 'replyBase' in message && !watched.has(this)) {
      watched.add(this);
      this.addEventListener('message', (event) => {
        const run = clock.armed;
        if (!run || run.debounce === null || run.reply !== null) return;
        run.reply = event.timeStamp;
        run.handled = performance.now();
      });
    }
    return post.call(this, message, ...rest);
  };
  const painted = (take) => requestAnimationFrame(() => plainSetTimeout(() => take(performance.now()), 0));
  addEventListener('keydown', () => {
    if (clock.armed && clock.armed.down === null) clock.armed.down = performance.now();
  }, true);
  const status = document.getElementById('proofreadingStatus');
  const issues = document.getElementById('issues');
  const look = () => {
    const run = clock.armed;
    if (!run || run.debounce === null || run.finished) return;
    if (issues.getAttribute('aria-busy') === 'false' && run.engineRendered === null) {
      run.engineRendered = performance.now();
      painted((t) => { run.enginePainted = t; });
    }
    const said = status.textContent;
    const done = run.checks ? /checked offline\.$/.test(said) && issues.getAttribute('aria-busy') === 'false'
      : run.engineRendered !== null;
    if (done || /could not run|unavailable/.test(said)) {
      run.finished = true;
      painted((t) => {
        clock.armed = null;
        run.resolve({
          ok: done,
          status: said,
          total: t - run.down,
          afterDebounce: t - run.debounce,
          engineAfterDebounce: run.enginePainted === null ? null : run.enginePainted - run.debounce,
          // The engine's notes first: the worker (pass and transfer), the
          // page's handling of its reply (the render) and the wait for the paint.
          engineSplit: run.reply === null || run.enginePainted === null ? null
            : { worker: run.reply - run.debounce, render: run.handled - run.reply, paint: run.enginePainted - run.handled },
        });
      });
    }
  };
  new MutationObserver(look).observe(status, { childList: true, characterData: true, subtree: true });
  new MutationObserver(look).observe(issues, { attributes: true, attributeFilter: ['aria-busy'] });
  clock.arm = (checks) => {
    clock.pending = new Promise((resolve) => {
      clock.armed = { checks, down: null, debounce: null, reply: null, handled: null, engineRendered: null, enginePainted: null, finished: false, resolve };
    });
    return true;
  };
  return true;
}
