import assert from 'node:assert/strict';
import { test } from 'node:test';
import { MESSAGE_LIMIT, PAGE_ERROR_LIMIT, recentErrors, reportError, reportWarning } from './page-errors.js';

const last = () => recentErrors().at(-1);

// Runs `report` with both console methods recorded; answers what each got.
function written(t, report) {
  const error = t.mock.method(console, 'error', () => {});
  const warn = t.mock.method(console, 'warn', () => {});
  report();
  const lines = (mock) => mock.mock.calls.map((call) => call.arguments.join(' '));
  const out = { error: lines(error), warn: lines(warn) };
  error.mock.restore();
  warn.mock.restore();
  return out;
}

test('an error is kept with where it happened and written to the console', (t) => {
  const cases = [
    {
      what: 'an error with a cause',
      report: () => reportError('saving the article', new Error('disk full', { cause: new Error('quota') })),
      entry: { where: 'saving the article', level: 'error', message: 'disk full', cause: 'quota' },
      console: 'error',
      line: /^quorvel: saving the article: disk full \(cause: quota\)\nError: disk full\n/,
    },
    {
      what: 'a warning given as text',
      report: () => reportWarning('web store: reading quorvel.doc.v1', 'refused'),
      entry: { where: 'web store: reading quorvel.doc.v1', level: 'warning', message: 'refused' },
      console: 'warn',
      line: /^quorvel: web store: reading quorvel.doc.v1: refused$/,
    },
    {
      what: 'a worker\'s error passed on as message and stack',
      report: () => reportError('review: analysis in the worker', { message: 'rule broke', stack: 'at rule (engine.js:3)' }),
      entry: { where: 'review: analysis in the worker', level: 'error', message: 'rule broke', stack: 'at rule (engine.js:3)' },
      console: 'error',
      line: /^quorvel: review: analysis in the worker: rule broke\nat rule \(engine\.js:3\)$/,
    },
    {
      what: 'a value that cannot even be turned into text',
      report: () => reportError('desk: noteAdd', { toString() { throw new Error('no'); } }),
      entry: { where: 'desk: noteAdd', level: 'error', message: 'unknown error' },
      console: 'error',
      line: /^quorvel: desk: noteAdd: unknown error$/,
    },
  ];
  for (const c of cases) {
    const out = written(t, c.report);
    const { time, stack, ...entry } = last();
    assert.deepEqual({ ...entry, ...(c.entry.stack ? { stack } : {}) }, c.entry, c.what);
    assert.ok(!Number.isNaN(Date.parse(time)), c.what);
    const other = c.console === 'error' ? 'warn' : 'error';
    assert.equal(out[c.console].length, 1, c.what);
    assert.match(out[c.console][0], c.line, c.what);
    assert.deepEqual(out[other], [], c.what);
  }
});

test('only the last errors are kept, oldest first, and a long message is cut', (t) => {
  written(t, () => {
    for (let i = 0; i < PAGE_ERROR_LIMIT + 7; i += 1) reportError(`step ${i}`, new Error(`failure ${i}`));
  });
  const kept = recentErrors();
  assert.equal(kept.length, PAGE_ERROR_LIMIT);
  assert.deepEqual([kept[0].where, kept.at(-1).where], ['step 7', `step ${PAGE_ERROR_LIMIT + 6}`]);
  // Copies: changing one leaves the kept entry as it was.
  kept[0].where = 'changed';
  assert.equal(recentErrors()[0].where, 'step 7');
  // A cut never ends inside a surrogate pair.
  const long = `${'x'.repeat(MESSAGE_LIMIT - 1)}😀${'y'.repeat(5000)}`;
  const out = written(t, () => reportError('saving the article', long));
  assert.equal(last().message, `${'x'.repeat(MESSAGE_LIMIT - 1)}…`);
  assert.ok(out.error[0].length < MESSAGE_LIMIT + 100);
});
