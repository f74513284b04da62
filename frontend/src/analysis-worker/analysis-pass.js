// One analysis pass on the page's main thread, the fallback when the worker
// is silent or gone: the engine's result with the structure report added,
// the two sharing the text's scans. It runs seldom, so unlike the worker it
// remembers nothing between passes and gives the same result afresh.

export function analysisPass(engine, request) {
  return engine.analyzeArticle(request);
}
