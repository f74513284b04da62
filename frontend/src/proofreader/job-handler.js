// One reply per job, with the job's number: the notes, or the error's text.
// While a long text is checked, the job also sends `progress` messages (at
// most one per PROGRESS_MS), so the page can tell a slow check from a stuck
// worker. A warm-up message sets the checker up ahead of the first job and
// gets no reply. Before the page ends an idle worker it asks for what the
// worker remembers (`handOver`), answered at once; the next worker is given
// that first (`takeOver`), with no reply.
export const PROGRESS_MS = 1000;

// deps: checkEnglish(request, onProgress), warmUp() -> promise, handOver()
// -> plain data, takeOver(data), post(message), now() -> milliseconds.
export function createJobHandler({ checkEnglish, warmUp, handOver, takeOver, post, now = Date.now }) {
  return async function handleJob(event) {
    const job = (event && event.data) || {};
    if (job.handOver === true) {
      post({ handedOver: handOver() });
      return;
    }
    if ('takeOver' in job) {
      takeOver(job.takeOver);
      return;
    }
    if (job.warmUp === true) {
      // A failed set-up is forgotten by the engine; the next job tries again
      // and reports it.
      await warmUp().catch(() => {});
      return;
    }
    let last = now();
    const onProgress = () => {
      const at = now();
      if (at - last < PROGRESS_MS) return;
      last = at;
      post({ id: job.id, progress: true });
    };
    try {
      const issues = await checkEnglish(job.request, onProgress);
      post({ id: job.id, ok: true, issues });
    } catch (error) {
      const message = error && typeof error.message === 'string' ? error.message : String(error);
      post({ id: job.id, ok: false, error: message });
    }
  };
}
