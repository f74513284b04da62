// The page's side of offline proofreading: one job posted to the worker at a
// time and at most one more waiting (always the newest), a time limit per
// posted job that runs from its posting or from the job's last progress
// message (a long text is checked in pieces, each a sign of life), and a
// fresh worker after any failure. Everything it holds lives in this closure.
//
// The checker costs the web process some 300 MiB while its worker lives, so
// a worker left idle for IDLE_END_MS is ended. Before that it hands over the
// findings it remembers for the open article's pieces; the next worker gets
// them first, so it reads again only what changed. The page warms a new
// worker up at the writer's next keystroke, while the writer types on.

export const PROOFREAD_TIMEOUT_MS = 20000;
export const IDLE_END_MS = 30000;

export const MESSAGES = Object.freeze({
  superseded: 'Superseded proofreading request.',
  failed: 'Offline proofreading failed.',
  timeout: 'Offline proofreading took too long.',
  workerError: 'The offline proofreading worker could not run.',
  reset: 'Proofreading reset.',
  unavailable: 'Spelling and grammar are unavailable in this build.',
});

const asError = (error) => (error instanceof Error ? error : new Error(String(error)));

// deps: createWorker() -> a new worker (throws when the platform has no
// workers or refuses the address), setTimer, clearTimer.
export function createProofreader({ createWorker, setTimer = setTimeout, clearTimer = clearTimeout, idleMs = IDLE_END_MS }) {
  let worker = null;
  let active = null;
  let pending = null;
  let nextId = 0;
  // A worker that cannot be created (no workers, a page opened from a file)
  // makes proofreading absent until a reset lets the next check try again.
  let unavailable = false;
  let idleTimer = null;
  // Asked the idle worker for what it remembers, to end it once it answers.
  // The worker answers that at once and in order, so an answer that comes
  // when this is false belongs to an ending called off by a job or a warm-up.
  let ending = false;
  // What an ended worker remembered, until the next worker takes it.
  let handedOver = null;

  function stopIdleTimer() {
    if (idleTimer !== null) clearTimer(idleTimer);
    idleTimer = null;
    ending = false;
  }

  function startIdleTimer() {
    stopIdleTimer();
    if (!worker || active || pending) return;
    idleTimer = setTimer(() => {
      idleTimer = null;
      if (!worker || active || pending) return;
      ending = true;
      try {
        worker.postMessage({ handOver: true });
      } catch {
        // Nothing could be asked: end the worker with nothing kept.
        endIdleWorker(null);
      }
    }, idleMs);
  }

  function endIdleWorker(remembered) {
    ending = false;
    const old = worker;
    worker = null;
    handedOver = remembered;
    if (old) old.terminate();
  }

  function settle(job, error, issues) {
    if (job.timer !== null) clearTimer(job.timer);
    job.timer = null;
    if (error) job.reject(error);
    else job.resolve(issues);
  }

  function fail(error) {
    stopIdleTimer();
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

  function arm(job) {
    if (job.timer !== null) clearTimer(job.timer);
    job.timer = setTimer(() => fail(new Error(MESSAGES.timeout)), PROOFREAD_TIMEOUT_MS);
  }

  function onMessage(owner, event) {
    if (owner !== worker) return;
    const reply = (event && event.data) || {};
    if ('handedOver' in reply) {
      if (ending && !active && !pending) endIdleWorker(reply.handedOver);
      return;
    }
    if (!active || reply.id !== active.id) return;
    if (reply.progress === true) {
      arm(active);
      return;
    }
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
    if (handedOver) {
      // Taken before anything else the new worker is sent.
      created.postMessage({ takeOver: handedOver });
      handedOver = null;
    }
    return created;
  }

  function start() {
    if (active) return;
    if (!pending) {
      startIdleTimer();
      return;
    }
    stopIdleTimer();
    const job = pending;
    pending = null;
    active = job;
    try {
      if (!worker) worker = makeWorker();
      arm(job);
      worker.postMessage({ id: job.id, request: job.request });
    } catch (error) {
      fail(asError(error));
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

  // Starts the worker and its checker's set-up ahead of the first check;
  // that check then waits only for what is still left of the set-up.
  // Called at every keystroke too: a worker kept busy typing is not idle.
  // A worker that could not be started is ended and its error thrown for
  // the caller to report: after a refusal no check comes to carry it.
  function warmUp() {
    if (unavailable) return;
    if (worker) {
      startIdleTimer();
      return;
    }
    try {
      worker = makeWorker();
      worker.postMessage({ warmUp: true });
    } catch (error) {
      const failure = asError(error);
      fail(failure);
      throw failure;
    }
    startIdleTimer();
  }

  // Another library or cleared data: nothing of the old text is kept.
  function reset() {
    unavailable = false;
    handedOver = null;
    fail(new Error(MESSAGES.reset));
  }

  return {
    check,
    warmUp,
    reset,
    get available() {
      return !unavailable;
    },
  };
}
