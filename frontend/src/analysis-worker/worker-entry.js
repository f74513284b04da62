// The analysis worker's message handler, appended to the engine text in
// QuorvelWorkerSrc: one reply per request, in the order posted.
import { analysisPass } from './analysis-pass.js';

self.onmessage = (event) => {
  const request = (event && event.data) || {};
  try {
    self.postMessage({ ok: true, rev: request.textRevision, result: analysisPass(self.QuorvelEngine, request) });
  } catch (error) {
    self.postMessage({ ok: false, rev: request.textRevision, error: error && error.message ? error.message : String(error) });
  }
};
