// The page's side of offline proofreading: one job posted to the worker at a
// time and at most one more waiting (always the newest), a time limit per
// posted job, and a fresh worker after any failure. Everything it holds
// lives in this closure.

export const PROOFREAD_TIMEOUT_MS = 20000;

export const MESSAGES = Object.freeze({
  superseded: 'Superseded proofreading request.',
  failed: 'Offline proofreading failed.',
  timeout: 'Offline proofreading took too long.',
  workerError: 'The offline proofreading worker could not run.',
  reset: 'Proofreading reset.',
  unavailable: 'Spelling and grammar are unavailable in this build.',
});

// deps: createWorker() -> a new worker (throws when the platform has no
// workers or refuses the address), setTimer, clearTimer.
export function createProofreader({ createWorker, setTimer = setTimeout, clearTimer = clearTimeout }) {
  let worker = null;
  let active = null;
  let pending = null;
  let nextId = 0;
  // A worker that cannot even be created (no workers, a page opened from a
  // file) will not be creatable later either: proofreading is simply absent.
  let unavailable = false;

  function settle(job, error, issues) {
    if (job.timer !== null) clearTimer(job.timer);
    job.timer = null;
    if (error) job.reject(error);
    else job.resolve(issues);
  }

  function fail(error) {
    if (worker) {
      const old = worker;
      worker = null;
      old.terminate();
    }
    const jobs = [active, pending].filter(Boolean);
    active = null;
    pending = null;
    for (const job of jobs) settle(job, error);
  }

  function onMessage(owner, event) {
    if (owner !== worker) return;
    const reply = (event && event.data) || {};
    if (!active || reply.id !== active.id) return;
    const job = active;
    active = null;
    if (reply.ok) settle(job, null, reply.issues);
    else settle(job, new Error(typeof reply.error === 'string' && reply.error ? reply.error : MESSAGES.failed));
    start();
  }

  function onError(owner) {
    if (owner !== worker) return;
    fail(new Error(MESSAGES.workerError));
  }

  function makeWorker() {
    let created;
    try {
      created = createWorker();
    } catch (cause) {
      unavailable = true;
      // The page reports the refusal it shows; why the worker could not start goes along.
      const error = new Error(MESSAGES.unavailable, { cause });
      error.unavailable = true;
      throw error;
    }
    created.addEventListener('message', (event) => onMessage(created, event));
    created.addEventListener('error', () => onError(created));
    return created;
  }

  function start() {
    if (active || !pending) return;
    const job = pending;
    pending = null;
    active = job;
    try {
      if (!worker) worker = makeWorker();
      job.timer = setTimer(() => fail(new Error(MESSAGES.timeout)), PROOFREAD_TIMEOUT_MS);
      worker.postMessage({ id: job.id, request: job.request });
    } catch (error) {
      fail(error instanceof Error ? error : new Error(String(error)));
    }
  }

  function check(request) {
    if (pending) {
      const superseded = pending;
      pending = null;
      settle(superseded, new Error(MESSAGES.superseded));
    }
    nextId += 1;
    const promise = new Promise((resolve, reject) => {
      pending = { id: nextId, request, resolve, reject, timer: null };
    });
    start();
    return promise;
  }

  return {
    check,
    reset: () => fail(new Error(MESSAGES.reset)),
    get available() {
      return !unavailable;
    },
  };
}
