// One analysis pass as the worker and the page's fallback both run it: the
// engine's result with the structure report added.

export function analysisPass(engine, request) {
  const req = request || {};
  const result = engine.analyze(req);
  const text = typeof req.text === 'string' ? req.text : '';
  result.structure = engine.structureReport(text, result.config.paragraphWords, !!req.title);
  return result;
}
