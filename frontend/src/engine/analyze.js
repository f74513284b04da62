// The analysis pass: one pure function from an AnalyzeRequest to the whole
// AnalysisResult that the review inspector shows.
import { applyOverrides, sentenceMark, ruleSettingOn } from './config.js';
import { scanDocument } from './markdown.js';
import { tokenize, countLettersDigits } from './tokenizer.js';
import { segmentSentences } from './segmenter.js';
import { countSyllables } from './syllables.js';
import { ari, fleschKincaid, colemanLiau, smog, displayGrade, shouldSuppressGrade } from './readability.js';
import { countGraphemes } from './graphemes.js';
import { makeIssue, dedupeSort, rangeIndex, spanUnion, lowerCaseCopy } from './rules/helpers.js';
import { ENGINE_VERSION, CONFIG_VERSION } from './version.js';
import { proseQuoteRanges } from './proposals/quotes.js';
import { structuralMarkupRanges } from './proposals/markup.js';
import { sentenceAlternatives } from './proposals/sentence-split.js';
import { passiveRule } from './rules/passive.js';
import { adverbRule } from './rules/adverbs.js';
import {
  collectFillerSpans, wordinessRule, hedgeRule, fillerRule, simplerRule, repeatedRule, todoRule,
} from './rules/wordlists.js';

export const NON_LATIN_SCRIPT_RANGES = Object.freeze([
  [0x0900, 0x097F], [0x3040, 0x30FF], [0x4E00, 0x9FFF], [0xAC00, 0xD7AF], [0x0600, 0x06FF],
  [0x0400, 0x04FF], [0x0370, 0x03FF], [0x0590, 0x05FF], [0x0E00, 0x0E7F],
].map((range) => Object.freeze(range)));

export const ENGLISH_FUNCTION_WORDS = Object.freeze([
  'the', 'a', 'and', 'of', 'to', 'in', 'is', 'it', 'you', 'that', 'for', 'on', 'with',
]);
const FUNCTION_WORDS = new Set(ENGLISH_FUNCTION_WORDS);

export const WARNING_MESSAGES = Object.freeze({
  'segmenter-fallback': 'Using fallback sentence segmenter (Intl.Segmenter unavailable).',
  'non-english': 'Non-English input detected — English scores and word rules suppressed.',
  'small-sample': 'Too little text for a steady estimate.',
  'smog-suppressed': 'SMOG suppressed below 30 sentences (conservative product choice).',
});

const SPLIT_EXPLANATION = 'This proposal replaces one clause boundary with a full stop and retains the '
  + 'connecting words. Compare the meaning and rhythm in context before applying.';
const LONG_EXPLANATION = 'Lengthy sentence — look for a complete thought to split off. Keep conditions, '
  + 'qualifications and cause-and-effect relationships together.';

// Proposal tests of the sentence-split proposals.
const PROPOSALS = { proseQuoteRanges, structuralMarkupRanges, sentenceAlternatives };

// Plug point of the style rules. Each entry is `(ctx) => void` and adds its
// notes with `ctx.add(issue)`; they run in this order when English is likely:
// passive voice; adverbs and intensifiers; collecting filler-opening spans;
// wordiness; hedges; filler openings; simpler words; repeated words;
// placeholder markers. `ctx` is the PassContext built in `analyze` below.
const STYLE_RULES = [
  passiveRule, adverbRule, collectFillerSpans, wordinessRule, hedgeRule, fillerRule, simplerRule,
  repeatedRule, todoRule,
];

let revisionCounter = 0;

const textOf = (value) => (value === undefined || value === null ? '' : String(value));
const textList = (list) => (Array.isArray(list)
  ? list.map((entry) => (typeof entry === 'string' ? entry : String(entry)))
  : []);

function codePointCount(text) {
  let count = 0;
  for (let i = 0; i < text.length; i += 1) {
    const unit = text.charCodeAt(i);
    // A low surrogate after a high one is the second half of one code point.
    if (!(unit >= 0xDC00 && unit <= 0xDFFF && i > 0 && text.charCodeAt(i - 1) >= 0xD800
      && text.charCodeAt(i - 1) <= 0xDBFF)) count += 1;
  }
  return count;
}

export function detectLanguage(text, eligibleTokens) {
  if (text.trim() === '') return { code: 'unknown', englishLikely: true };
  let nonLatin = 0;
  let accented = 0;
  for (let i = 0; i < text.length; i += 1) {
    const unit = text.charCodeAt(i);
    if (unit < 0x00C0) continue; // ASCII and Latin-1 punctuation: neither count
    if (unit <= 0x017E) {
      if (unit !== 0x00D7) accented += 1;
    } else if (NON_LATIN_SCRIPT_RANGES.some(([lo, hi]) => unit >= lo && unit <= hi)) {
      nonLatin += 1;
    }
  }
  if (nonLatin / Math.max(1, codePointCount(text)) > 0.3) {
    return { code: 'non-en', englishLikely: false, detail: 'non-Latin script majority' };
  }
  const words = eligibleTokens.length;
  const functionWords = eligibleTokens.filter((t) => FUNCTION_WORDS.has(t.text.toLowerCase())).length;
  if (words >= 20 && functionWords === 0 && accented > 0.2 * words) {
    return { code: 'non-en?', englishLikely: false, detail: 'non-English Latin diacritics without English function words' };
  }
  return { code: 'en', englishLikely: true };
}

// True when the ranges cover every offset of the span (an empty span is covered).
export function excludedFully(ranges, from, to) {
  return spanUnion(ranges).covers(from, to);
}

export function preserveCase(written, replacement) {
  if (!written || !replacement) return replacement;
  const first = String.fromCodePoint(written.codePointAt(0));
  if (first !== first.toUpperCase()) return replacement;
  const head = String.fromCodePoint(replacement.codePointAt(0));
  return head.toUpperCase() + replacement.slice(head.length);
}

function readingTime(words, config) {
  const wpm = typeof config.readingWpm === 'number' && config.readingWpm > 0 ? config.readingWpm : 200;
  const minutes = words / wpm;
  return minutes < 1 ? '<1 min' : `${Math.max(1, Math.floor(minutes + 0.5))} min`;
}

function paragraphNote(text, config) {
  const paragraphs = text.split(/\n\s*\n/).map((p) => p.trim()).filter((p) => p !== '');
  const limit = config.paragraphWords;
  let note = null;
  if (typeof limit === 'number' && limit > 0) {
    const over = paragraphs.filter((p) => (p.match(/[\p{L}\p{N}]+/gu) || []).length > limit).length;
    if (over > 0) {
      note = makeIssue({
        ruleId: 'paragraph-long', category: 'paragraph', severity: 'info', confidence: 'deterministic',
        from: 0, to: 0, text,
        explanation: `${over} paragraph${over > 1 ? 's' : ''} over ${limit} words — advice, not an error.`,
      });
    }
  }
  return { count: paragraphs.length, note };
}

export function analyze(request) {
  const req = request !== null && typeof request === 'object' ? request : {};
  const text = textOf(req.text);
  const config = applyOverrides(req.mode === undefined || req.mode === null ? 'clear' : req.mode, req.overrides);
  const textRevision = req.textRevision === undefined || req.textRevision === null
    ? (revisionCounter += 1)
    : req.textRevision;
  const ignoredTerms = textList(req.ignoredTerms);
  const personalWords = textList(req.personalWords);
  const ignoredRuleIds = new Set(textList(req.ignoredRuleIds));

  const scan = scanDocument(text);
  const { excludedRanges, headingRanges, quoteRanges } = scan;
  const tokens = tokenize(text, excludedRanges);
  const eligible = tokens.filter((t) => t.eligible);
  const segmentation = segmentSentences(text);

  const quoteScan = PROPOSALS.proseQuoteRanges(text);
  const quotations = rangeIndex(quoteScan.ranges);
  const markup = rangeIndex(PROPOSALS.structuralMarkupRanges(text));
  const excluded = rangeIndex(excludedRanges);
  const excludedUnion = spanUnion(excludedRanges);
  const quotes = rangeIndex(quoteRanges);
  // Quote lines that touch read as one quote, so a note across two lines of
  // one block quote lies inside it.
  const quoteUnion = spanUnion(quoteRanges);

  // Eligible tokens to sentences in one forward walk.
  const spans = [...segmentation.sentences].sort((a, b) => a.from - b.from);
  const sentenceTokens = spans.map(() => []);
  const sentenceChars = spans.map(() => 0);
  const charsOf = eligible.map((t) => countLettersDigits(t.text));
  let cursor = 0;
  for (let i = 0; i < eligible.length; i += 1) {
    const token = eligible[i];
    while (cursor < spans.length && token.from >= spans[cursor].to) cursor += 1;
    if (cursor >= spans.length) break;
    if (token.from < spans[cursor].to && spans[cursor].from < token.to) {
      sentenceTokens[cursor].push(token);
      sentenceChars[cursor] += charsOf[i];
    }
  }

  const language = detectLanguage(text, eligible);
  const english = language.englishLikely;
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
  const proseIndexes = sentences.map((s, i) => i).filter((i) => !sentences[i].excluded && sentences[i].wordCount > 0);

  const W = eligible.length;
  const S = proseIndexes.length;
  let C = 0;
  let Y = 0;
  let P = 0;
  for (let i = 0; i < eligible.length; i += 1) {
    const token = eligible[i];
    C += charsOf[i];
    const syllables = countSyllables(token.text);
    Y += syllables;
    if (syllables >= 3) P += 1;
  }
  const rawAri = ari(W, S, C);
  const gradeSuppressed = shouldSuppressGrade(W, S);
  const provisionalGrade = displayGrade(rawAri);
  const metrics = {
    totalWords: tokens.filter((t) => /\p{L}/u.test(t.text)).length,
    eligibleWords: W,
    proseSentences: S,
    rawAri,
    rawFk: fleschKincaid(W, S, Y),
    rawCl: colemanLiau(W, S, C),
    rawSmog: smog(S, P),
    grade: gradeSuppressed ? null : provisionalGrade,
    gradeSuppressed,
    provisionalGrade,
    readingTime: readingTime(W, config),
    charCount: countGraphemes(text),
    language,
  };

  const issues = [];
  const excludeQuotes = config.excludeQuotes === true;
  const lowerIgnored = new Set([...ignoredTerms, ...personalWords].map((w) => w.toLowerCase()));
  const structurallyQuoted = (from, to) => quoteScan.ambiguous || quotations.overlaps(from, to);
  const structurallyMarked = (from, to) => markup.overlaps(from, to);

  // The common filter every rule note passes (placeholder markers excepted).
  const allow = (ruleId, from, to, exact) => {
    if (ignoredRuleIds.has(ruleId)) return false;
    if (exact !== undefined && exact !== null && lowerIgnored.has(String(exact).toLowerCase())) return false;
    if (excluded.overlaps(from, to)) return false;
    if (excludeQuotes && from < to && quoteUnion.covers(from, to) && config.rules[ruleId] !== 'strict') return false;
    return true;
  };

  if (english) {
    // PassContext: everything a style rule reads, computed once per pass.
    const ctx = {
      text,
      lower: lowerCaseCopy(text), // same length as `text`: offsets found in it are offsets into text
      config,
      tokens,
      eligibleTokens: eligible,
      tokenAt: new Map(tokens.map((t) => [t.from, t])),
      sentences, // SentenceInfo records, in text order
      sentenceAt: new Map(sentences.map((s) => [s.from, s])),
      proseSentences: proseIndexes.map((i) => ({ ...spans[i], tokens: sentenceTokens[i] })),
      excludedRanges,
      headingRanges,
      quoteRanges,
      ignoredTerms,
      personalWords,
      ignoredRuleIds,
      // The setting turns the rule on (ignored rule ids are a separate test, `ignoredRuleIds`).
      ruleOn: (ruleId) => ruleSettingOn(ruleId, config.rules[ruleId]),
      allow,
      overlapsExcluded: (from, to) => excluded.overlaps(from, to),
      structurallyQuoted,
      structurallyMarked,
      preserveCase,
      makeIssue: (fields) => makeIssue({ text, ...fields }),
      add: (issue) => { issues.push(issue); },
    };
    for (const runRule of STYLE_RULES) runRule(ctx);
  }

  for (const sentence of sentences) {
    if (!sentence.mark || sentence.excluded) continue;
    if (excludeQuotes && sentence.inQuote) continue;
    const ruleId = sentence.mark === 'red' ? 'sentence-long-red' : 'sentence-long-yellow';
    if (!allow(ruleId, sentence.from, sentence.to)) continue;
    const proposals = structurallyQuoted(sentence.from, sentence.to) || structurallyMarked(sentence.from, sentence.to)
      ? []
      : PROPOSALS.sentenceAlternatives(sentence.text);
    issues.push(makeIssue({
      ruleId, category: 'sentence', confidence: 'deterministic',
      from: sentence.from, to: sentence.to, text,
      explanation: proposals.length ? SPLIT_EXPLANATION : LONG_EXPLANATION,
      alternatives: proposals,
      fix: proposals.length
        ? { replacement: proposals[0], replacements: proposals, kind: 'structural', confidence: 'heuristic' }
        : null,
    }));
  }

  const paragraphs = paragraphNote(text, config);
  // Not filtered: the inspector hides ignored rule ids itself.
  if (paragraphs.note) issues.push(paragraphs.note);

  const warnings = [];
  const warn = (code) => warnings.push({ code, message: WARNING_MESSAGES[code] });
  if (segmentation.usedFallback) warn('segmenter-fallback');
  if (!english) warn('non-english');
  if (gradeSuppressed) warn('small-sample');
  if (typeof metrics.rawSmog === 'number' && S < 30) warn('smog-suppressed');

  return {
    metrics,
    sentences,
    issues: dedupeSort(issues),
    excludedRanges,
    headingRanges,
    quoteRanges,
    paragraphs: paragraphs.count,
    warnings,
    engineVersion: ENGINE_VERSION,
    configVersion: CONFIG_VERSION,
    config,
    textRevision,
  };
}
