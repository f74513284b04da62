// One analysis pass as the worker and the page's fallback both run it: the
// engine's result with the structure report added, the two sharing the
// text's scans.

export function analysisPass(engine, request) {
  return engine.analyzeArticle(request);
}
