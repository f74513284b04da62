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

// The AnalysisResult of a text from what its pass found: the metrics, the
// sentences, the notes (not yet deduplicated and ordered), the paragraph
// count, the text's document, its language guess and the configuration.
export function analysisResult({ metrics, sentences, issues, paragraphs, document, english, config, textRevision }) {
  const { excludedRanges, headingRanges, quoteRanges } = document.scan;
  return {
    metrics,
    sentences,
    issues: dedupeSort(issues),
    excludedRanges,
    headingRanges,
    quoteRanges,
    paragraphs,
    warnings: passWarnings({ document, english }, metrics),
    engineVersion: ENGINE_VERSION,
    configVersion: CONFIG_VERSION,
    config,
    textRevision: textRevision === undefined || textRevision === null ? (revisionCounter += 1) : textRevision,
  };
}

// The result with the structure report of the same text added, the two
// sharing one document.
export function withStructure(result, request, document) {
  const text = typeof request.text === 'string' ? request.text : '';
  result.structure = structureReport(text, result.config.paragraphWords, !!request.title, document);
  return result;
}

function analysisOf(pass) {
  const issues = [];
  const add = (notes) => { for (const note of notes) issues.push(note); };
  if (pass.english) for (const rule of STYLE_RULES) add(rule.notes(pass));
  for (const rule of LENGTH_RULES) add(rule.notes(pass));
  return analysisResult({
    metrics: passMetrics(pass),
    sentences: pass.sentences,
    issues,
    paragraphs: pass.paragraphWordCounts.length,
    document: pass.document,
    english: pass.english,
    config: pass.config,
    textRevision: pass.request.textRevision,
  });
}

export function analyze(request) {
  return analysisOf(passOf(request));
}

// What the analysis worker answers for one request.
export function analyzeArticle(request) {
  const req = request || {};
  const pass = passOf(req);
  return withStructure(analysisOf(pass), req, pass.document);
}
