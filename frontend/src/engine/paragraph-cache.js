// The analysis of one article again and again as it is edited, remembered
// paragraph by paragraph: the text is cut after each blank line, every
// piece is analysed alone (its notes, sentences and counts, under the
// whole text's language guess) and kept by its exact text and the request
// fields that change its notes; a pass analyses only the pieces it has not
// seen and lays the others out at their new offsets. The whole-text parts
// (the counts, the grade, the paragraph note, the structure report) come
// from the pieces' counts and one report over the whole text.
//
// The result equals the whole pass's. No piece is cut inside a range of
// the whole text's Markdown scan, sentences, quotations or markup (a fence
// or a quotation around a blank line); where the pieces still do not come
// out the same as the whole (front matter after a blank line), the pass
// runs over the whole text instead.
import { documentOf } from './document.js';
import { languageOfCounts } from './language.js';
import { metricsOfCounts, passCounts } from './metrics.js';
import { passOf } from './pass.js';
import { analysisResult, analyzeArticle, withStructure } from './analyze.js';
import { STYLE_RULES } from './rules/index.js';
import * as longSentences from './rules/long-sentences.js';
import * as paragraphLength from './rules/paragraph-length.js';
import { makeIssue, shiftItem } from './rules/helpers.js';

// The two ways the pass cuts a text into paragraphs: the paragraph count's
// and the markup scan's (which also breaks lines at a lone CR).
const PARAGRAPH_END = /\n\s*\n/g;
const BLANK_LINE = /(?:\r\n|\r|\n)[ \t]*(?:\r\n|\r|\n)/g;
const COUNT_KEYS = ['W', 'S', 'C', 'Y', 'P', 'totalWords', 'chars'];
const LANGUAGE_KEYS = ['nonLatin', 'accented', 'codePoints', 'words'];

// The index of the first of the sorted offsets that lies after `at`.
function firstAfter(offsets, at) {
  let lo = 0;
  let hi = offsets.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (offsets[mid] <= at) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// The pieces of a text, each ending after a blank line where both cuts
// agree (the last one at the text's end), so a piece's own paragraphs are
// the whole text's. `together` holds lists of ranges ({ from, to }, in any
// order) that no cut may run through: a piece cut inside one of the text's
// fences, quotations or sentences could not come out as the whole text does.
export function paragraphPieces(text, together = []) {
  const blankEnds = new Set();
  for (const m of text.matchAll(BLANK_LINE)) blankEnds.add(m.index + m[0].length);
  const cuts = [];
  for (const m of text.matchAll(PARAGRAPH_END)) {
    const end = m.index + m[0].length;
    if (blankEnds.has(end)) cuts.push(end);
  }
  const inside = new Uint8Array(cuts.length);
  for (const list of together) {
    for (const { from, to } of list) {
      for (let i = firstAfter(cuts, from); i < cuts.length && cuts[i] < to; i += 1) inside[i] = 1;
    }
  }
  const pieces = [];
  let start = 0;
  cuts.forEach((end, i) => {
    if (inside[i]) return;
    pieces.push({ from: start, text: text.slice(start, end) });
    start = end;
  });
  if (start < text.length || pieces.length === 0) pieces.push({ from: start, text: text.slice(start) });
  return pieces;
}

// What of the whole text a cut must not run through: every list that must
// come out the same cut into pieces (the quotations only where their marks
// pair up; otherwise every span counts as quoted).
function wholeRanges(doc) {
  const { scan, segmentation, quotes, markup } = doc;
  const lists = [scan.excludedRanges, scan.headingRanges, scan.quoteRanges, segmentation.sentences, markup.ranges];
  if (!quotes.ambiguous) lists.push(quotes.ranges);
  return lists;
}

// The request fields a piece's notes depend on (the title does not).
const settingsKey = (req) => JSON.stringify([req.mode, req.overrides, req.ignoredTerms, req.personalWords, req.ignoredRuleIds]);

const rangesOf = (list) => list.map((r) => ({ from: r.from, to: r.to, kind: r.kind }));

// One piece analysed alone, under the whole text's language guess and
// quotation pairing.
function pieceWork(text, req, english, quotesAmbiguous) {
  const pass = passOf({ ...req, text }, { english, quotesAmbiguous });
  const notes = [];
  if (pass.english) for (const rule of STYLE_RULES) notes.push(...rule.notes(pass));
  notes.push(...longSentences.notes(pass));
  const doc = pass.document;
  return {
    english: pass.english,
    notes,
    sentences: pass.sentences,
    counts: passCounts(pass),
    language: pass.languageCounts,
    paragraphWordCounts: pass.paragraphWordCounts,
    config: pass.config,
    // What must come out the same over the whole text.
    scan: {
      excludedRanges: rangesOf(doc.scan.excludedRanges),
      headingRanges: rangesOf(doc.scan.headingRanges),
      quoteRanges: rangesOf(doc.scan.quoteRanges),
    },
    spans: doc.segmentation.sentences.map((s) => [s.from, s.to]),
    usedFallback: doc.segmentation.usedFallback,
    quotes: { ranges: doc.quotes.ranges.map((r) => [r.from, r.to]), ambiguous: doc.quotes.ambiguous },
    markup: doc.markup.ranges.map((r) => [r.from, r.to]),
  };
}

// Whether the pieces' own list (of [from, to] pairs or ranges), laid out at
// their offsets, is the whole text's list.
function sameLaidOut(whole, works, pieces, listOf, pair) {
  let i = 0;
  for (let p = 0; p < works.length; p += 1) {
    const by = pieces[p].from;
    for (const item of listOf(works[p])) {
      const [from, to, kind] = pair(item);
      const [wFrom, wTo, wKind] = i < whole.length ? pair(whole[i]) : [];
      if (wFrom !== from + by || wTo !== to + by || wKind !== kind) return false;
      i += 1;
    }
  }
  return i === whole.length;
}

// The same for a list read only for overlaps, whose order does not matter
// (the markup scan lists fences after the blocks).
function sameSpans(whole, works, pieces, listOf) {
  const byStart = (a, b) => a[0] - b[0] || a[1] - b[1];
  const laid = works.flatMap((w, p) => listOf(w).map(([from, to]) => [from + pieces[p].from, to + pieces[p].from])).sort(byStart);
  const own = whole.map((r) => [r.from, r.to]).sort(byStart);
  return laid.length === own.length && laid.every(([from, to], i) => from === own[i][0] && to === own[i][1]);
}

const spanPair = (item) => (Array.isArray(item) ? item : [item.from, item.to]);
const rangeTriple = (r) => [r.from, r.to, r.kind];

function agreesWithWhole(doc, works, pieces) {
  const { scan, segmentation, quotes, markup } = doc;
  if (works.some((w) => w.usedFallback !== segmentation.usedFallback)) return false;
  // Where the text's marks do not pair up, every span counts as quoted and
  // where its quotations lie no longer matters.
  const quotesAgree = quotes.ambiguous
    || (!works.some((w) => w.quotes.ambiguous) && sameLaidOut(quotes.ranges, works, pieces, (w) => w.quotes.ranges, spanPair));
  return quotesAgree
    && ['excludedRanges', 'headingRanges', 'quoteRanges'].every((key) => sameLaidOut(scan[key], works, pieces, (w) => w.scan[key], rangeTriple))
    && sameLaidOut(segmentation.sentences, works, pieces, (w) => w.spans, spanPair)
    && sameSpans(markup.ranges, works, pieces, (w) => w.markup);
}

function sumOf(records, keys) {
  const total = {};
  for (const key of keys) total[key] = 0;
  for (const record of records) for (const key of keys) total[key] += record[key];
  return total;
}

// analyzeArticle(request) with the pieces of the last texts remembered.
// Holds the pieces of the last pass only, so its size follows the article.
export function createParagraphCache() {
  let remembered = new Map();
  let settings = '';
  // What the last pass did: its pieces, how many it analysed, and whether
  // it ran over the whole text instead.
  const last = { pieces: 0, analysed: 0, whole: false };

  function analyzeArticleCached(request) {
    const req = request !== null && typeof request === 'object' ? request : {};
    // Without a revision the pass counts its own; without a text there is nothing to cut.
    Object.assign(last, { pieces: 0, analysed: 0, whole: true });
    if (typeof req.text !== 'string' || req.textRevision === undefined || req.textRevision === null) return analyzeArticle(req);
    const key = settingsKey(req);
    if (key !== settings) {
      remembered = new Map();
      settings = key;
    }
    const { text } = req;
    const doc = documentOf(text);
    const pieces = paragraphPieces(text, wholeRanges(doc));
    const kept = new Map();
    const entryOf = (piece) => {
      let entry = kept.get(piece.text) || remembered.get(piece.text);
      if (!entry) entry = {};
      kept.set(piece.text, entry);
      return entry;
    };
    const entries = pieces.map(entryOf);
    const ambiguous = doc.quotes.ambiguous;
    // A piece's work under one language guess, with the text's pairing.
    const workOf = (english) => entries.map((entry, i) => {
      const slot = `${english} ${ambiguous}`;
      if (!entry[slot]) {
        entry[slot] = pieceWork(pieces[i].text, req, english, ambiguous);
        last.analysed += 1;
      }
      return entry[slot];
    });
    // An invalid configuration throws here, before anything is kept.
    const guessed = workOf(true);
    const language = languageOfCounts({
      visible: guessed.some((w) => w.language.visible),
      functionWord: guessed.some((w) => w.language.functionWord),
      ...sumOf(guessed.map((w) => w.language), LANGUAGE_KEYS),
    });
    const english = language.englishLikely;
    const works = english ? guessed : workOf(false);
    remembered = kept;
    last.pieces = pieces.length;
    if (!agreesWithWhole(doc, works, pieces)) return analyzeArticle(req);
    last.whole = false;

    const { config } = works[0];
    const issues = [];
    const sentences = [];
    const paragraphWordCounts = [];
    works.forEach((work, p) => {
      const by = pieces[p].from;
      for (const note of work.notes) issues.push(shiftItem(note, by));
      for (const sentence of work.sentences) sentences.push(shiftItem(sentence, by));
      paragraphWordCounts.push(...work.paragraphWordCounts);
    });
    const note = (fields) => makeIssue({ text, ...fields });
    issues.push(...paragraphLength.notes({ config, paragraphWordCounts, note }));
    const result = analysisResult({
      metrics: metricsOfCounts(sumOf(works.map((w) => w.counts), COUNT_KEYS), config, language),
      sentences,
      issues,
      paragraphs: paragraphWordCounts.length,
      document: doc,
      english,
      config,
      textRevision: req.textRevision,
    });
    return withStructure(result, req, doc);
  }

  return { analyzeArticle: analyzeArticleCached, lastPass: () => ({ ...last }) };
}
