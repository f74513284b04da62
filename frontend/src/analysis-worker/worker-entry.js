// The analysis worker's message handler, appended to the engine text in
// QuorvelWorkerSrc: one reply per request, in the order posted. The worker
// analyses one article after another as it is edited, so it remembers the
// paragraphs of the last text and analyses only those that changed, and
// leaves out of its reply what the page holds already.
import { shortenReply } from './reply-lists.js';

const passes = self.QuorvelEngine.createParagraphCache();
// The last result posted and the length of its text.
let last = null;
let lastLength = 0;

self.onmessage = (event) => {
  const request = (event && event.data) || {};
  try {
    const result = passes.analyzeArticle(request);
    const length = typeof request.text === 'string' ? request.text.length : 0;
    const base = last && request.replyBase === last.textRevision ? last : null;
    self.postMessage({ ok: true, rev: request.textRevision, result: shortenReply(result, base, length - lastLength) });
    last = result;
    lastLength = length;
  } catch (error) {
    // The stack goes along: the page reports the error, and the message
    // alone seldom says where the engine broke.
    const stack = error && typeof error.stack === 'string' ? error.stack : undefined;
    self.postMessage({ ok: false, rev: request.textRevision, error: error && error.message ? error.message : String(error), stack });
  }
};
