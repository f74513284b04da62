// The shared context of one analysis pass: the request read once, the
// profile configuration, the document's scans, the sentences with their
// words and marks, and the common filter that every rule note passes. The
// rules read it and never change it.
import { applyOverrides, ruleSettingOn, sentenceMark } from './config.js';
import { documentOf } from './document.js';
import { countLettersDigits } from './tokenizer.js';
import { ari } from './readability.js';
import { detectLanguage } from './language.js';
import { makeIssue, rangeIndex, spanUnion } from './rules/helpers.js';

const textOf = (value) => (value === undefined || value === null ? '' : String(value));
const textList = (list) => (Array.isArray(list)
  ? list.map((entry) => (typeof entry === 'string' ? entry : String(entry)))
  : []);

// Words of the paragraph note: runs of letters and digits in each paragraph,
// paragraphs being cut at blank lines.
function paragraphWordCounts(text) {
  return text.split(/\n\s*\n/).map((p) => p.trim()).filter((p) => p !== '')
    .map((p) => (p.match(/[\p{L}\p{N}]+/gu) || []).length);
}

// Throws "Invalid config: …" before anything else is done.
export function passOf(request) {
  const req = request !== null && typeof request === 'object' ? request : {};
  const text = textOf(req.text);
  const config = applyOverrides(req.mode === undefined || req.mode === null ? 'clear' : req.mode, req.overrides);
  const doc = documentOf(text);
  const { excludedRanges, quoteRanges } = doc.scan;
  const { tokens } = doc;
  const eligibleTokens = tokens.filter((t) => t.eligible);
  const language = detectLanguage(text, eligibleTokens);
  const english = language.englishLikely;

  // Eligible tokens to sentences (in text order) in one forward walk.
  const spans = doc.segmentation.sentences;
  const sentenceTokens = spans.map(() => []);
  const sentenceChars = spans.map(() => 0);
  let eligibleChars = 0;
  let cursor = 0;
  for (const token of eligibleTokens) {
    const chars = countLettersDigits(token.text);
    eligibleChars += chars;
    while (cursor < spans.length && token.from >= spans[cursor].to) cursor += 1;
    if (cursor >= spans.length) continue;
    if (token.from < spans[cursor].to && spans[cursor].from < token.to) {
      sentenceTokens[cursor].push(token);
      sentenceChars[cursor] += chars;
    }
  }

  const excludedUnion = spanUnion(excludedRanges);
  const quotes = rangeIndex(quoteRanges);
  const sentences = spans.map((span, i) => {
    const words = sentenceTokens[i];
    const isExcluded = excludedUnion.covers(span.from, span.to);
    let rawAri = null;
    let mark = null;
    if (!isExcluded && words.length > 0) {
      rawAri = ari(words.length, 1, sentenceChars[i]);
      if (english) mark = sentenceMark(words.length, rawAri, config);
    }
    return {
      from: span.from, to: span.to, text: span.text, wordCount: words.length,
      excluded: isExcluded, inQuote: quotes.overlaps(span.from, span.to), mark, rawAri,
    };
  });
  const proseSentences = [];
  sentences.forEach((s, i) => {
    if (!s.excluded && s.wordCount > 0) proseSentences.push({ from: s.from, to: s.to, text: s.text, tokens: sentenceTokens[i] });
  });

  const ignoredTerms = textList(req.ignoredTerms);
  const personalWords = textList(req.personalWords);
  const ignoredRuleIds = new Set(textList(req.ignoredRuleIds));
  const lowerIgnored = new Set([...ignoredTerms, ...personalWords].map((w) => w.toLowerCase()));
  const excluded = rangeIndex(excludedRanges);
  // Quote lines that touch read as one quote, so a note across two lines of
  // one block quote lies inside it.
  const quoteUnion = spanUnion(quoteRanges);
  const excludeQuotes = config.excludeQuotes === true;
  const overlapsExcluded = (from, to) => excluded.overlaps(from, to);

  return {
    request: req,
    text,
    document: doc,
    config,
    language,
    english,
    tokens,
    eligibleTokens,
    eligibleChars,
    sentences, // SentenceInfo records, in text order
    sentenceAt: new Map(sentences.map((s) => [s.from, s])),
    proseSentences, // { from, to, text, tokens: its eligible tokens }
    paragraphWordCounts: paragraphWordCounts(text),
    ignoredTerms,
    personalWords,
    ignoredRuleIds,
    excludeQuotes,
    // The rule's setting turns it on and the article does not ignore its id.
    ruleActive: (ruleId) => ruleSettingOn(ruleId, config.rules[ruleId]) && !ignoredRuleIds.has(ruleId),
    // The common filter of rule notes; `exact` is the matched words, for the
    // rules that pass them.
    allow(ruleId, from, to, exact) {
      if (ignoredRuleIds.has(ruleId)) return false;
      if (exact !== undefined && exact !== null && lowerIgnored.has(String(exact).toLowerCase())) return false;
      if (overlapsExcluded(from, to)) return false;
      if (excludeQuotes && from < to && quoteUnion.covers(from, to) && config.rules[ruleId] !== 'strict') return false;
      return true;
    },
    overlapsExcluded,
    structurallyQuoted: (from, to) => doc.quotes.ambiguous || doc.quotes.index.overlaps(from, to),
    structurallyMarked: (from, to) => doc.markup.index.overlaps(from, to),
    note: (fields) => makeIssue({ text, ...fields }),
  };
}
