// The single ordered save queue: jobs run one after another in the order
// they were appended. A job's own promise may fail; the tail never does.

export function createSaveQueue() {
  let tail = Promise.resolve();
  return {
    // Appends a job (a function, possibly async) and gives its result.
    run(job) {
      const result = tail.then(() => job());
      tail = result.then(() => undefined, () => undefined);
      return result;
    },
    // Settles once every job appended so far has finished.
    idle() {
      return tail;
    },
  };
}
