// One reply per job, with the job's number: the notes, or the error's text.
export function createJobHandler(checkEnglish, post) {
  return async function handleJob(event) {
    const job = (event && event.data) || {};
    try {
      const issues = await checkEnglish(job.request);
      post({ id: job.id, ok: true, issues });
    } catch (error) {
      const message = error && typeof error.message === 'string' ? error.message : String(error);
      post({ id: job.id, ok: false, error: message });
    }
  };
}
