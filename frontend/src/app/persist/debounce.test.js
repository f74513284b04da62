import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createDebounce } from './debounce.js';

// Virtual time: timers fire in due order as the clock is moved on.
function virtualTime() {
  let clock = 0;
  let next = 1;
  const due = new Map();
  return {
    now: () => clock,
    timers: {
      setTimeout: (fn, wait) => (due.set(next, { fn, at: clock + wait }), next++),
      clearTimeout: (id) => due.delete(id),
    },
    advance(to) {
      for (;;) {
        const [id, first] = [...due].sort((a, b) => a[1].at - b[1].at)[0] || [];
        if (!first || first.at > to) break;
        due.delete(id);
        clock = first.at;
        first.fn();
      }
      clock = to;
    },
  };
}

// Requests at the given times; the times at which the action ran.
function runs(requestTimes, until) {
  const time = virtualTime();
  const debounce = createDebounce({ delay: 800, maxWait: 2000, timers: time.timers, now: time.now });
  const fired = [];
  for (const at of requestTimes) {
    time.advance(at);
    debounce.request(() => fired.push(time.now()));
  }
  time.advance(until);
  return fired;
}

test('runs after a quiet spell, and at the latest the maximum wait after the first unserved request', () => {
  const steady = Array.from({ length: 40 }, (_, i) => i * 250); // one key per 250 ms for 10 s
  const cases = [
    ['one request', [0], 5000, [800]],
    ['a burst', [0, 100, 200], 5000, [1000]],
    ['steady typing', steady, 12000, [2000, 4000, 6000, 8000, 10000]],
    ['a pause restarts the count', [0, 700, 1400, 5000, 5700], 9000, [2000, 6500]],
    ['a request at the deadline starts the next round', [0, 700, 1400, 2000], 4000, [2000, 2800]],
  ];
  for (const [name, requests, until, expected] of cases) {
    assert.deepEqual(runs(requests, until), expected, name);
  }
  // Typing never goes longer than the maximum wait without a save.
  const fired = runs(steady, 12000);
  for (const at of steady) assert.ok(fired.some((f) => f >= at && f - at <= 2000), `request at ${at}`);
});

test('cancel drops the action; flush runs it now, once; a timer cancelled while due does nothing', () => {
  const time = virtualTime();
  const debounce = createDebounce({ delay: 800, maxWait: 2000, timers: time.timers, now: time.now });
  let count = 0;
  debounce.request(() => { count += 1; return 'ran'; });
  debounce.cancel();
  time.advance(3000);
  assert.equal(count, 0);
  debounce.request(() => { count += 1; return 'ran'; });
  assert.equal(debounce.pending(), true);
  assert.equal(debounce.flush(), 'ran');
  assert.equal(debounce.flush(), undefined);
  time.advance(6000);
  assert.equal(count, 1);

  // Timers whose callbacks were already taken out before the cancel.
  const taken = [];
  const manual = { setTimeout: (fn) => taken.push(fn), clearTimeout: () => {} };
  const held = createDebounce({ delay: 800, maxWait: 2000, timers: manual, now: () => 0 });
  held.request(() => { count += 1; });
  held.request(() => { count += 1; });
  for (const fn of taken) fn();
  assert.equal(count, 2, 'only the latest request runs');
});
