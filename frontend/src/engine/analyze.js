// The analysis pass: one pure function from an AnalyzeRequest to the whole
// AnalysisResult that the review inspector shows.
import { passOf } from './pass.js';
import { passMetrics, passWarnings } from './metrics.js';
import { STYLE_RULES, LENGTH_RULES } from './rules/index.js';
import { dedupeSort, spanUnion } from './rules/helpers.js';
import { structureReport } from './structure-report.js';
import { ENGINE_VERSION, CONFIG_VERSION } from './version.js';

export { detectLanguage, NON_LATIN_SCRIPT_RANGES, ENGLISH_FUNCTION_WORDS } from './language.js';
export { preserveCase } from './rules/helpers.js';
export { WARNING_MESSAGES } from './metrics.js';

let revisionCounter = 0;

// True when the ranges cover every offset of the span (an empty span is covered).
export function excludedFully(ranges, from, to) {
  return spanUnion(ranges).covers(from, to);
}

function analysisOf(pass) {
  const { textRevision } = pass.request;
  const issues = [];
  const add = (notes) => { for (const note of notes) issues.push(note); };
  if (pass.english) for (const rule of STYLE_RULES) add(rule.notes(pass));
  for (const rule of LENGTH_RULES) add(rule.notes(pass));
  const metrics = passMetrics(pass);
  const { excludedRanges, headingRanges, quoteRanges } = pass.document.scan;
  return {
    metrics,
    sentences: pass.sentences,
    issues: dedupeSort(issues),
    excludedRanges,
    headingRanges,
    quoteRanges,
    paragraphs: pass.paragraphWordCounts.length,
    warnings: passWarnings(pass, metrics),
    engineVersion: ENGINE_VERSION,
    configVersion: CONFIG_VERSION,
    config: pass.config,
    textRevision: textRevision === undefined || textRevision === null ? (revisionCounter += 1) : textRevision,
  };
}

export function analyze(request) {
  return analysisOf(passOf(request));
}

// What the analysis worker answers for one request: the pass with the
// structure report of the same text added, the two sharing one document.
export function analyzeArticle(request) {
  const req = request || {};
  const pass = passOf(req);
  const result = analysisOf(pass);
  const text = typeof req.text === 'string' ? req.text : '';
  result.structure = structureReport(text, result.config.paragraphWords, !!req.title, pass.document);
  return result;
}
