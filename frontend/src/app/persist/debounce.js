// A debounce with a maximum wait: the action runs `delay` ms after the last
// request, but never later than `maxWait` ms after the first request it has
// not served yet, so a steady stream of requests still runs it regularly.
// One timer at a time; `now` is a monotonic clock in milliseconds.

export function createDebounce({ delay, maxWait, timers, now }) {
  let timer = null;
  let firstAt = null;
  let action = null;

  function cancel() {
    if (timer !== null) timers.clearTimeout(timer);
    timer = null;
    firstAt = null;
    action = null;
  }

  function fire() {
    const run = action;
    cancel();
    return run ? run() : undefined;
  }

  return {
    // Asks for `run` to happen; a later request replaces the action.
    request(run) {
      const at = now();
      if (firstAt === null) firstAt = at;
      if (timer !== null) timers.clearTimeout(timer);
      action = run;
      const wait = Math.max(0, Math.min(delay, firstAt + maxWait - at));
      const mine = timers.setTimeout(() => {
        // A timer cancelled after it was already due must not run.
        if (timer === mine) fire();
      }, wait);
      timer = mine;
    },
    cancel,
    pending: () => timer !== null,
    // Runs the pending action now and gives its result.
    flush: () => (timer === null ? undefined : fire()),
  };
}
