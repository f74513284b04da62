// The shared context of one analysis pass: the request read once, the
// profile configuration, the document's scans, the sentences with their
// words and marks, and the common filter that every rule note passes. The
// rules read it and never change it.
import { applyOverrides, ruleSettingOn, sentenceMark } from './config.js';
import { documentOf } from './document.js';
import { countLettersDigits } from './tokenizer.js';
import { ari } from './readability.js';
import { languageCounts, languageOfCounts } from './language.js';
import { countWordRuns, makeIssue, rangeIndex, spanUnion } from './rules/helpers.js';

const textOf = (value) => (value === undefined || value === null ? '' : String(value));
const textList = (list) => (Array.isArray(list)
  ? list.map((entry) => (typeof entry === 'string' ? entry : String(entry)))
  : []);

// Words of the paragraph note: runs of letters and digits in each paragraph,
// the text being cut at blank lines and pieces of white space left out.
function paragraphWordCounts(text) {
  const counts = [];
  const visible = /\S/g;
  const piece = (from, to) => {
    visible.lastIndex = from;
    const m = visible.exec(text);
    if (m !== null && m.index < to) counts.push(countWordRuns(text, from, to));
  };
  let start = 0;
  for (const m of text.matchAll(/\n\s*\n/g)) {
    piece(start, m.index);
    start = m.index + m[0].length;
  }
  piece(start, text.length);
  return counts;
}

// Throws "Invalid config: …" before anything else is done. `english` and
// `quotesAmbiguous`, when given, stand for the language guess and for
// whether the text's quotation marks pair up: a paragraph analysed alone
// follows its whole text in both.
export function passOf(request, { english: guessed, quotesAmbiguous } = {}) {
  const req = request !== null && typeof request === 'object' ? request : {};
  const text = textOf(req.text);
  const config = applyOverrides(req.mode === undefined || req.mode === null ? 'clear' : req.mode, req.overrides);
  const doc = documentOf(text);
  const { excludedRanges, quoteRanges } = doc.scan;
  const { tokens } = doc;
  const eligibleTokens = tokens.filter((t) => t.eligible);
  const counted = languageCounts(text, eligibleTokens);
  const language = languageOfCounts(counted);
  const english = typeof guessed === 'boolean' ? guessed : language.englishLikely;

  // Eligible tokens to sentences (in text order) in one forward walk; each
  // sentence's tokens are a run of the eligible tokens, from `firstToken`.
  const spans = doc.segmentation.sentences;
  const firstToken = new Int32Array(spans.length);
  const wordCounts = new Int32Array(spans.length);
  const sentenceChars = new Float64Array(spans.length);
  let eligibleChars = 0;
  let cursor = 0;
  for (let t = 0; t < eligibleTokens.length; t += 1) {
    const token = eligibleTokens[t];
    const chars = countLettersDigits(token.text);
    eligibleChars += chars;
    while (cursor < spans.length && token.from >= spans[cursor].to) cursor += 1;
    if (cursor >= spans.length) continue;
    if (token.from < spans[cursor].to && spans[cursor].from < token.to) {
      if (wordCounts[cursor] === 0) firstToken[cursor] = t;
      wordCounts[cursor] += 1;
      sentenceChars[cursor] += chars;
    }
  }

  const excludedUnion = spanUnion(excludedRanges);
  const quotes = rangeIndex(quoteRanges);
  let proseCount = 0;
  const sentences = spans.map((span, i) => {
    const words = wordCounts[i];
    const isExcluded = excludedUnion.covers(span.from, span.to);
    let rawAri = null;
    let mark = null;
    if (!isExcluded && words > 0) {
      proseCount += 1;
      rawAri = ari(words, 1, sentenceChars[i]);
      if (english) mark = sentenceMark(words, rawAri, config);
    }
    return {
      from: span.from, to: span.to, text: span.text, wordCount: words,
      excluded: isExcluded, inQuote: quotes.overlaps(span.from, span.to), mark, rawAri,
    };
  });
  // Only some rules read these; they are made on first use.
  let proseSentences;
  let sentenceAt;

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
    languageCounts: counted, // the counts behind the guess, which add up over a text's pieces
    english,
    tokens,
    eligibleTokens,
    eligibleChars,
    sentences, // SentenceInfo records, in text order
    proseCount, // sentences that are not excluded and have a word
    // The sentence that starts at an offset.
    get sentenceAt() {
      if (sentenceAt === undefined) sentenceAt = new Map(sentences.map((s) => [s.from, s]));
      return sentenceAt;
    },
    // { from, to, text, tokens: its eligible tokens } of each prose sentence.
    get proseSentences() {
      if (proseSentences === undefined) {
        proseSentences = [];
        sentences.forEach((s, i) => {
          if (!s.excluded && s.wordCount > 0) {
            const tokensOf = eligibleTokens.slice(firstToken[i], firstToken[i] + wordCounts[i]);
            proseSentences.push({ from: s.from, to: s.to, text: s.text, tokens: tokensOf });
          }
        });
      }
      return proseSentences;
    },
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
    structurallyQuoted: (from, to) => (typeof quotesAmbiguous === 'boolean' ? quotesAmbiguous : doc.quotes.ambiguous)
      || doc.quotes.index.overlaps(from, to),
    structurallyMarked: (from, to) => doc.markup.index.overlaps(from, to),
    note: (fields) => makeIssue({ text, ...fields }),
  };
}
