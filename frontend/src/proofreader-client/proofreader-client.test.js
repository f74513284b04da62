import assert from 'node:assert/strict';
import { beforeEach, afterEach, describe, mock, test } from 'node:test';
import { createProofreader, IDLE_END_MS, MESSAGES, PROOFREAD_TIMEOUT_MS } from './proofreader-client.js';

class FakeWorker {
  constructor() {
    this.listeners = { message: [], error: [] };
    this.posted = [];
    this.terminated = false;
  }
  addEventListener(type, fn) { this.listeners[type].push(fn); }
  postMessage(message) { this.posted.push(message); }
  terminate() { this.terminated = true; }
  reply(data) { for (const fn of this.listeners.message) fn({ data }); }
  fail() { for (const fn of this.listeners.error) fn({ message: 'boom' }); }
}

// A client over fake workers and the mocked timers; settle() lets promise
// callbacks run, outcome() records how each job ended.
function harness() {
  const workers = [];
  const client = createProofreader({
    createWorker: () => {
      const worker = new FakeWorker();
      workers.push(worker);
      return worker;
    },
    setTimer: setTimeout,
    clearTimer: clearTimeout,
  });
  const outcome = (promise) => {
    const seen = { state: 'waiting' };
    promise.then((value) => Object.assign(seen, { state: 'resolved', value }), (error) => Object.assign(seen, { state: 'rejected', message: error.message }));
    return seen;
  };
  return { client, workers, outcome, settle: () => new Promise((r) => setImmediate(r)) };
}

const request = (text) => ({ text });

beforeEach(() => mock.timers.enable({ apis: ['setTimeout'] }));
afterEach(() => mock.timers.reset());

describe('one active and one pending job', () => {
  test('three quick calls: the first is posted, the second superseded, the third posted after the first answer', async () => {
    const { client, workers, outcome, settle } = harness();
    const first = outcome(client.check(request('a')));
    const second = outcome(client.check(request('b')));
    const third = outcome(client.check(request('c')));
    await settle();
    assert.equal(workers.length, 1);
    assert.deepEqual(workers[0].posted, [{ id: 1, request: { text: 'a' } }]);
    assert.deepEqual(second, { state: 'rejected', message: MESSAGES.superseded });
    assert.equal(third.state, 'waiting');

    workers[0].reply({ id: 1, ok: true, issues: ['note-a'] });
    await settle();
    assert.deepEqual(first, { state: 'resolved', value: ['note-a'] });
    assert.deepEqual(workers[0].posted.at(-1), { id: 3, request: { text: 'c' } });
    workers[0].reply({ id: 3, ok: true, issues: [] });
    await settle();
    assert.deepEqual(third, { state: 'resolved', value: [] });
    assert.equal(workers.length, 1, 'the worker is kept between jobs');
  });

  test('a reply with another job number, or from a worker already replaced, changes nothing', async () => {
    const { client, workers, outcome, settle } = harness();
    const first = outcome(client.check(request('a')));
    workers[0].reply({ id: 7, ok: true, issues: ['late'] });
    workers[0].reply(null);
    await settle();
    assert.equal(first.state, 'waiting');

    client.reset();
    const next = outcome(client.check(request('b')));
    workers[0].reply({ id: 2, ok: true, issues: ['from the old worker'] });
    await settle();
    assert.equal(next.state, 'waiting');
    workers[1].reply({ id: 2, ok: true, issues: ['fresh'] });
    await settle();
    assert.deepEqual(next, { state: 'resolved', value: ['fresh'] });
  });

  test('a failed reply rejects only its job with its text, or the default text, and keeps the worker', async () => {
    const cases = [
      { error: 'Checker exploded.', message: 'Checker exploded.' },
      { error: '', message: MESSAGES.failed },
      { message: MESSAGES.failed },
      { error: { not: 'text' }, message: MESSAGES.failed },
    ];
    const { client, workers, outcome, settle } = harness();
    for (const [i, c] of cases.entries()) {
      const job = outcome(client.check(request(`t${i}`)));
      const { error } = c;
      workers[0].reply({ id: i + 1, ok: false, ...(error === undefined ? {} : { error }) });
      await settle();
      assert.deepEqual(job, { state: 'rejected', message: c.message }, JSON.stringify(c));
    }
    assert.equal(workers.length, 1);
    assert.equal(workers[0].terminated, false);
  });
});

describe('failures end the worker and every job held', () => {
  test('no answer within 20,000 ms of posting rejects active and pending; waiting as pending is not timed', async () => {
    const { client, workers, outcome, settle } = harness();
    const first = outcome(client.check(request('a')));
    mock.timers.tick(PROOFREAD_TIMEOUT_MS - 5000);
    const second = outcome(client.check(request('b')));
    workers[0].reply({ id: 1, ok: true, issues: [] });
    await settle();
    assert.equal(first.state, 'resolved');
    // The second job was posted at 15,000 ms: its own 20 seconds run from there.
    mock.timers.tick(PROOFREAD_TIMEOUT_MS - 1);
    await settle();
    assert.equal(second.state, 'waiting');
    const third = outcome(client.check(request('c')));
    mock.timers.tick(1);
    await settle();
    assert.deepEqual(second, { state: 'rejected', message: MESSAGES.timeout });
    assert.deepEqual(third, { state: 'rejected', message: MESSAGES.timeout });
    assert.equal(workers[0].terminated, true);

    const fourth = outcome(client.check(request('d')));
    assert.equal(workers.length, 2, 'the next check starts a fresh worker');
    assert.deepEqual(workers[1].posted, [{ id: 4, request: { text: 'd' } }]);
    workers[1].reply({ id: 4, ok: true, issues: ['ok'] });
    await settle();
    assert.deepEqual(fourth, { state: 'resolved', value: ['ok'] });
  });

  test('an answer stops the timer', async () => {
    const { client, workers, outcome, settle } = harness();
    const job = outcome(client.check(request('a')));
    workers[0].reply({ id: 1, ok: true, issues: [] });
    mock.timers.tick(PROOFREAD_TIMEOUT_MS * 2);
    await settle();
    assert.equal(job.state, 'resolved');
    assert.equal(workers[0].terminated, false);
  });

  test('an error event and reset reject active and pending with their texts', async () => {
    for (const [how, message] of [['error event', MESSAGES.workerError], ['reset', MESSAGES.reset]]) {
      const { client, workers, outcome, settle } = harness();
      const active = outcome(client.check(request('a')));
      const pending = outcome(client.check(request('b')));
      if (how === 'reset') client.reset();
      else workers[0].fail();
      await settle();
      assert.deepEqual([active, pending], [{ state: 'rejected', message }, { state: 'rejected', message }], how);
      assert.equal(workers[0].terminated, true, how);
      // A late error of the ended worker does nothing to the next job.
      const next = outcome(client.check(request('c')));
      workers[0].fail();
      await settle();
      assert.equal(next.state, 'waiting', how);
      assert.equal(workers.length, 2, how);
    }
  });

  test('reset with nothing held only ends the worker; before any worker it does nothing', async () => {
    const { client, workers, outcome, settle } = harness();
    client.reset();
    assert.equal(workers.length, 0);
    const first = outcome(client.check(request('a')));
    workers[0].reply({ id: 1, ok: true, issues: [] });
    await settle();
    client.reset();
    assert.equal(workers[0].terminated, true);
    const next = outcome(client.check(request('b')));
    workers[1].reply({ id: 2, ok: true, issues: ['b'] });
    await settle();
    assert.equal(first.state, 'resolved');
    assert.deepEqual(next, { state: 'resolved', value: ['b'] });
  });

  test('posting that throws rejects with the thrown error and ends the worker', async () => {
    const { client, workers, outcome, settle } = harness();
    const ok = outcome(client.check(request('a')));
    workers[0].reply({ id: 1, ok: true, issues: [] });
    workers[0].postMessage = () => { throw new Error('could not be cloned'); };
    const job = outcome(client.check(request('b')));
    await settle();
    assert.equal(ok.state, 'resolved');
    assert.deepEqual(job, { state: 'rejected', message: 'could not be cloned' });
    assert.equal(workers[0].terminated, true);
    assert.equal(client.available, true);
  });
});

test('the time limit runs from the last progress of the active job; other progress does not count', async () => {
  const { client, workers, outcome, settle } = harness();
  const job = outcome(client.check(request('long')));
  const stale = workers[0];
  // [ms since the last step, message from the worker, or null]
  const steps = [
    [15000, { id: 1, progress: true }],
    [15000, { id: 1, progress: true }],
    [15000, { id: 9, progress: true }],
    [4999, null],
  ];
  for (const [ms, message] of steps) {
    mock.timers.tick(ms);
    if (message) workers[0].reply(message);
    await settle();
    assert.equal(job.state, 'waiting', JSON.stringify([ms, message]));
  }
  mock.timers.tick(1);
  await settle();
  assert.deepEqual(job, { state: 'rejected', message: MESSAGES.timeout });
  assert.equal(stale.terminated, true);
  // Progress from the ended worker keeps nothing alive.
  const next = outcome(client.check(request('b')));
  mock.timers.tick(PROOFREAD_TIMEOUT_MS - 1);
  stale.reply({ id: 2, progress: true });
  mock.timers.tick(1);
  await settle();
  assert.deepEqual(next, { state: 'rejected', message: MESSAGES.timeout });
});

test('a warm-up starts the worker the first check then uses; it does nothing with a worker running', async () => {
  const { client, workers, outcome, settle } = harness();
  client.warmUp();
  client.warmUp();
  assert.equal(workers.length, 1);
  assert.deepEqual(workers[0].posted, [{ warmUp: true }]);
  // The warm-up is not timed: the worker may take its time setting up.
  mock.timers.tick(PROOFREAD_TIMEOUT_MS * 2);
  const job = outcome(client.check(request('a')));
  assert.deepEqual(workers[0].posted.at(-1), { id: 1, request: { text: 'a' } });
  workers[0].reply({ id: 1, ok: true, issues: ['n'] });
  await settle();
  assert.deepEqual(job, { state: 'resolved', value: ['n'] });
  assert.equal(workers.length, 1);
});

test('a worker that cannot be created makes proofreading unavailable until a reset lets the next check try again', async () => {
  for (const first of ['check', 'warmUp']) {
    let refuse = true;
    const made = [];
    const client = createProofreader({
      createWorker: () => {
        if (refuse) throw new Error('SecurityError');
        const worker = new FakeWorker();
        made.push(worker);
        return worker;
      },
    });
    assert.equal(client.available, true, first);
    // The check rejects with the refusal; the warm-up throws it, for the page to report.
    let error;
    if (first === 'check') await client.check(request('a')).catch((e) => { error = e; });
    else assert.throws(() => client.warmUp(), (e) => { error = e; return true; });
    assert.deepEqual([error.message, error.unavailable, error.cause.message], [MESSAGES.unavailable, true, 'SecurityError'], first);
    assert.equal(client.available, false, first);
    // Unavailable: later warm-ups (every keystroke) neither try nor throw.
    client.warmUp();
    refuse = false;
    client.reset();
    assert.equal(client.available, true, first);
    const job = client.check(request('b'));
    assert.equal(made.length, 1, first);
    made[0].reply({ id: made[0].posted.at(-1).id, ok: true, issues: ['b'] });
    assert.deepEqual(await job, ['b'], first);
  }
});

describe('an idle worker is ended and what it remembers goes to the next', () => {
  const REMEMBERED = { settings: 's', pieces: [['piece', []]] };

  test('idle for IDLE_END_MS after its last answer, it is asked what it remembers and ended once it answers; the next worker gets that first', async () => {
    const { client, workers, outcome, settle } = harness();
    const first = outcome(client.check(request('a')));
    for (let i = 0; i < 3; i += 1) {
      mock.timers.tick(IDLE_END_MS / 2);
      workers[0].reply({ id: 1, progress: true });
    }
    assert.equal(workers[0].posted.length, 1, 'not idle while a job runs');
    workers[0].reply({ id: 1, ok: true, issues: [] });
    await settle();
    mock.timers.tick(IDLE_END_MS - 1);
    assert.equal(workers[0].posted.length, 1);
    mock.timers.tick(1);
    assert.deepEqual(workers[0].posted.at(-1), { handOver: true });
    assert.equal(workers[0].terminated, false);
    workers[0].reply({ handedOver: REMEMBERED });
    assert.equal(workers[0].terminated, true);
    assert.equal(first.state, 'resolved');
    client.warmUp();
    assert.deepEqual(workers[1].posted, [{ takeOver: REMEMBERED }, { warmUp: true }]);
    const next = outcome(client.check(request('b')));
    assert.deepEqual(workers[1].posted.at(-1), { id: 2, request: { text: 'b' } });
    workers[1].reply({ id: 2, ok: true, issues: ['b'] });
    await settle();
    assert.deepEqual(next, { state: 'resolved', value: ['b'] });
    // Given once: a worker after that one starts empty.
    workers[1].fail();
    client.warmUp();
    assert.deepEqual(workers[2].posted, [{ warmUp: true }]);
  });

  test('a check or a keystroke while the answer is awaited keeps the worker; typing postpones the end', async () => {
    for (const interrupt of ['check', 'warmUp']) {
      const { client, workers, settle } = harness();
      client.warmUp();
      mock.timers.tick(IDLE_END_MS);
      assert.deepEqual(workers[0].posted.at(-1), { handOver: true }, interrupt);
      if (interrupt === 'check') client.check(request('a'));
      else client.warmUp();
      workers[0].reply({ handedOver: REMEMBERED });
      await settle();
      assert.equal(workers[0].terminated, false, interrupt);
      if (interrupt === 'check') {
        workers[0].reply({ id: 1, ok: true, issues: [] });
        await settle();
      }
      // Keystrokes keep it alive; the end comes IDLE_END_MS after the last.
      for (let i = 0; i < 3; i += 1) {
        mock.timers.tick(IDLE_END_MS - 1);
        client.warmUp();
      }
      const asked = workers[0].posted.filter((m) => m.handOver).length;
      mock.timers.tick(IDLE_END_MS);
      assert.equal(workers[0].posted.filter((m) => m.handOver).length, asked + 1, interrupt);
      workers[0].reply({ handedOver: null });
      assert.equal(workers[0].terminated, true, interrupt);
      assert.equal(workers.length, 1, interrupt);
    }
  });

  test('a reset forgets what an ended worker remembered', async () => {
    const { client, workers } = harness();
    client.warmUp();
    mock.timers.tick(IDLE_END_MS);
    workers[0].reply({ handedOver: REMEMBERED });
    client.reset();
    client.warmUp();
    assert.deepEqual(workers[1].posted, [{ warmUp: true }]);
  });
});
