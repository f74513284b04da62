// The analysis worker's message handler, appended to the engine text in
// QuorvelWorkerSrc: one reply per request, in the order posted. The worker
// analyses one article after another as it is edited, so it remembers the
// paragraphs of the last text and analyses only those that changed.
const passes = self.QuorvelEngine.createParagraphCache();

self.onmessage = (event) => {
  const request = (event && event.data) || {};
  try {
    self.postMessage({ ok: true, rev: request.textRevision, result: passes.analyzeArticle(request) });
  } catch (error) {
    self.postMessage({ ok: false, rev: request.textRevision, error: error && error.message ? error.message : String(error) });
  }
};
