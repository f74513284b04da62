import assert from 'node:assert/strict';
import { test } from 'node:test';
import { CHECKER_MODULE_FILE, checkerModuleAddress } from './checker-module.js';
import { installFetchGuard, OFFLINE_MESSAGE } from './fetch-guard.js';
import { createJobHandler } from './job-handler.js';

test('the fetch guard passes only the checker module beside the worker script to the real fetch', async () => {
  const reached = [];
  const scope = { location: new URL('quorvel://app/proofreader-worker.js'), fetch: async (input) => { reached.push(input); return 'module bytes'; } };
  installFetchGuard(scope);
  const module = `quorvel://app/${CHECKER_MODULE_FILE}`;
  const refused = [
    'https://example.com/',
    new URL('http://127.0.0.1:9/x'),
    new Request(`https://example.com/${CHECKER_MODULE_FILE}`),
    'data:application/wasm;base64,AGFzbQEAAAA=',
    'data:text/plain,hello',
    './proofreader-worker.js',
    'quorvel://app/index.html',
    `${module}?again`,
    `${module}#part`,
    `quorvel://other/${CHECKER_MODULE_FILE}`,
    `/nested/${CHECKER_MODULE_FILE}`,
    { toString: () => 'https://example.com/' },
  ];
  for (const input of refused) await assert.rejects(scope.fetch(input), { message: OFFLINE_MESSAGE }, String(input));
  assert.deepEqual(reached, []);
  const own = [module, `./${CHECKER_MODULE_FILE}`, CHECKER_MODULE_FILE, new URL(module), new Request(module)];
  for (const input of own) assert.equal(await scope.fetch(input), 'module bytes', String(input));
  assert.deepEqual(reached, own);
});

test('a worker made from a Blob has no module beside it, so its guard refuses everything', async () => {
  const reached = [];
  const scope = { location: { href: 'blob:quorvel://app/1234' }, fetch: async (input) => { reached.push(input); } };
  installFetchGuard(scope);
  for (const input of [CHECKER_MODULE_FILE, `quorvel://app/${CHECKER_MODULE_FILE}`, 'blob:quorvel://app/1234']) {
    await assert.rejects(scope.fetch(input), { message: OFFLINE_MESSAGE }, input);
  }
  assert.deepEqual(reached, []);
  assert.equal(checkerModuleAddress('blob:quorvel://app/1234'), null);
  assert.equal(checkerModuleAddress('http://127.0.0.1:8/web/proofreader-worker.js'), `http://127.0.0.1:8/web/${CHECKER_MODULE_FILE}`);
});

test('each job gets one reply with its number: the notes, the error message, or the thrown value as text', async () => {
  const cases = [
    { check: async (r) => [{ text: r.text }], reply: { id: 4, ok: true, issues: [{ text: 'x' }] } },
    { check: async () => { throw new Error('Checker broke.'); }, reply: { id: 4, ok: false, error: 'Checker broke.' } },
    { check: async () => { throw 'RuntimeError: unreachable'; }, reply: { id: 4, ok: false, error: 'RuntimeError: unreachable' } },
  ];
  for (const c of cases) {
    const replies = [];
    await createJobHandler({ checkEnglish: c.check, post: (reply) => replies.push(reply) })({ data: { id: 4, request: { text: 'x' } } });
    assert.deepEqual(replies, [c.reply]);
  }
  const replies = [];
  await createJobHandler({ checkEnglish: async (r) => [r], post: (reply) => replies.push(reply) })({ data: null });
  assert.deepEqual(replies, [{ id: undefined, ok: true, issues: [undefined] }]);
});

test('a long check says it is alive at most once a second; a warm-up sets the checker up and gets no reply', async () => {
  let clock = 0;
  const replies = [];
  const post = (reply) => replies.push({ ...reply, at: clock });
  // Pieces read at these times; the job answers after the last one.
  const checkEnglish = async (request, onProgress) => {
    for (const at of [300, 900, 1000, 1500, 2100, 2999, 3100]) {
      clock = at;
      onProgress();
    }
    return ['note'];
  };
  let warmed = 0;
  const warmUp = async () => { warmed += 1; throw new Error('module failed to load'); };
  const handle = createJobHandler({ checkEnglish, warmUp, post, now: () => clock });
  await handle({ data: { warmUp: true } });
  assert.deepEqual([warmed, replies], [1, []]);
  await handle({ data: { id: 2, request: { text: 'x' } } });
  assert.deepEqual(replies, [
    { id: 2, progress: true, at: 1000 },
    { id: 2, progress: true, at: 2100 },
    { id: 2, progress: true, at: 3100 },
    { id: 2, ok: true, issues: ['note'], at: 3100 },
  ]);
});

test('asked to hand over, the worker answers what it remembers at once; what it is given to take over gets no reply', async () => {
  const replies = [];
  const taken = [];
  const handle = createJobHandler({
    checkEnglish: async () => [],
    warmUp: async () => {},
    handOver: () => ({ settings: 's', pieces: [] }),
    takeOver: (data) => taken.push(data),
    post: (reply) => replies.push(reply),
  });
  await handle({ data: { takeOver: { settings: 't', pieces: [] } } });
  await handle({ data: { handOver: true } });
  assert.deepEqual(taken, [{ settings: 't', pieces: [] }]);
  assert.deepEqual(replies, [{ handedOver: { settings: 's', pieces: [] } }]);
});
