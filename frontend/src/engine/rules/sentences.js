// Rewrites that a note can offer for plain prose: a long sentence split at
// one clause boundary, a sentence without its filler opening, a long
// paragraph broken at a sentence boundary. Each is offered only where a
// mechanical edit cannot break quotations, markup or meaning.
import { segmentSentences } from '../segmenter.js';
import { letterOrDigitAt, letterOrDigitBefore, lowerCaseCopy, rangeIndex } from './helpers.js';

export const SPLIT_BLOCKERS = Object.freeze([
  'if', 'unless', 'because', 'although', 'though', 'while', 'when', 'whenever', 'until', 'before',
  'after', 'whether', 'that', 'which', 'who', 'whose', 'despite', 'either', 'neither', 'only',
  'except', 'without', 'assuming', 'provided',
]);

export const REPORTING_WORDS = Object.freeze([
  'say', 'says', 'said', 'tell', 'tells', 'told', 'think', 'thinks', 'thought', 'believe', 'believes',
  'believed', 'assume', 'assumes', 'assumed', 'assumption', 'assumptions', 'deny', 'denies', 'denied',
  'denial', 'wish', 'wishes', 'wished', 'hope', 'hopes', 'hoped', 'claim', 'claims', 'claimed', 'argue',
  'argues', 'argued', 'suggest', 'suggests', 'suggested', 'imagine', 'imagines', 'imagined', 'suppose',
  'supposes', 'supposed', 'reportedly', 'allegedly', 'apparently', 'perhaps', 'maybe', 'possibly',
  'probably', 'potentially', 'presumably', 'seemingly', 'conditionally',
]);

export const OPENING_BLOCKERS = Object.freeze([
  'if', 'unless', 'because', 'although', 'though', 'while', 'when', 'whether', 'that', 'which', 'who', 'whose',
]);

export const CLAUSE_PRONOUNS = Object.freeze(['i', 'we', 'you', 'he', 'she', 'it', 'they']);
const CLAUSE_ADVERBS = ['still', 'also', 'already', 'never'];
const PAST_VERBS = ['reviewed', 'checked', 'completed', 'changed', 'shared', 'sent', 'received', 'collected',
  'measured', 'recorded', 'opened', 'closed', 'started', 'finished', 'worked', 'walked', 'waited'];
const BARE_VERBS = ['need', 'review', 'check', 'complete', 'change', 'share', 'send', 'receive', 'collect',
  'measure', 'record', 'open', 'close', 'start', 'finish', 'work', 'walk', 'wait'];
const MODALS = ['can', 'could', 'will', 'would', 'shall', 'should', 'may', 'might', 'must'];

// Whole words here are bounded by anything but ASCII letters, digits and
// "_", which is exactly what \b means in a pattern without the u flag (and
// the i flag without u never folds a non-ASCII character onto ASCII).
const alternation = (words) => words.join('|');
const wholeWordRe = (words) => new RegExp(`\\b(?:${alternation(words)})\\b`, 'i');
const CLAUSE_SUBJECT_RE = new RegExp(
  `^(?:${alternation(CLAUSE_PRONOUNS)})\\s+(?:(?:${alternation(CLAUSE_ADVERBS)})\\s+)?(?:`
  + `(?:need|needs|${alternation(PAST_VERBS)})`
  + `|(?:have|has|had)\\s+(?:not\\s+)?(?:${alternation(PAST_VERBS)})`
  + `|(?:${alternation(MODALS)})\\s+(?:not\\s+)?(?:${alternation(BARE_VERBS)})`
  + ')\\b', 'i',
);
const SPLIT_BLOCKER_RE = wholeWordRe([...SPLIT_BLOCKERS, ...REPORTING_WORDS]);
const OPENING_BLOCKER_RE = new RegExp(`^(?:${alternation(OPENING_BLOCKERS)})\\b`, 'i');
const PRONOUN_RE = wholeWordRe(CLAUSE_PRONOUNS);
const BOUNDARY_RE = /;[ \t]+|,[ \t]+(and|but|so|yet)[ \t]+/gi;

const WORD_RUN_RE = /[\p{L}\p{N}]+/gu;
const wordCount = (text) => (text.match(WORD_RUN_RE) || []).length;

const PAIRED = { '\u201C': '\u201D', '\u2018': '\u2019', '\u00AB': '\u00BB', '\u2039': '\u203A' };
const CLOSERS = new Set(Object.values(PAIRED));

export function proseQuoteRanges(input) {
  const text = typeof input === 'string' ? input : String(input ?? '');
  const open = []; // { from, expects }
  const ranges = [];
  let ambiguous = false;
  for (let i = 0; i < text.length; i += 1) {
    const ch = text[i];
    if ((ch === "'" || ch === '\u2019') && letterOrDigitBefore(text, i) && letterOrDigitAt(text, i + 1)) continue;
    const top = open[open.length - 1];
    if (PAIRED[ch]) {
      open.push({ from: i, expects: PAIRED[ch] });
    } else if (ch === '"' || ch === "'") {
      if (top && top.expects === ch) ranges.push({ from: open.pop().from, to: i + 1 });
      else open.push({ from: i, expects: ch });
    } else if (CLOSERS.has(ch)) {
      if (top && top.expects === ch) ranges.push({ from: open.pop().from, to: i + 1 });
      else ambiguous = true;
    }
  }
  if (open.length) ambiguous = true;
  return { ranges, ambiguous };
}

const MARKUP_CHAR_RE = /[`~*_[\]<>\\|]/;
const INDENTED_LINE_RE = /(?:^|\n)(?: {4}|\t)/;
const MARKER_LINE_RE = /(?:^|\n)[ \t]*(?:[#>]|[-+]\s|\d+[.)]\s)/;
const WEB_ADDRESS_RE = /https?:\/\//i;

export function hasStructuralMarkup(text) {
  return MARKUP_CHAR_RE.test(text) || INDENTED_LINE_RE.test(text)
    || MARKER_LINE_RE.test(text) || WEB_ADDRESS_RE.test(text);
}

const BLANK_LINE_RE = /(?:\r\n|\r|\n)[ \t]*(?:\r\n|\r|\n)/g;
const FENCE_LINE_RE = /^ {0,3}(`{3,}|~{3,})(.*)$/s;

// Lines split at CR LF, CR or LF: start and end of each, line break excluded.
function lineSpans(text) {
  const lines = [];
  let start = 0;
  for (let i = 0; i <= text.length; i += 1) {
    const ch = text[i];
    if (i === text.length || ch === '\n' || ch === '\r') {
      lines.push({ start, end: i });
      if (i < text.length && ch === '\r' && text[i + 1] === '\n') i += 1;
      start = i + 1;
    }
  }
  return lines;
}

export function structuralMarkupRanges(input) {
  const text = typeof input === 'string' ? input : String(input ?? '');
  const ranges = [];
  let blockStart = 0;
  const block = (from, to) => {
    if (hasStructuralMarkup(text.slice(from, to))) ranges.push({ from, to });
  };
  for (const m of text.matchAll(BLANK_LINE_RE)) {
    block(blockStart, m.index);
    blockStart = m.index + m[0].length;
  }
  block(blockStart, text.length);

  let fence = null;
  for (const line of lineSpans(text)) {
    const m = FENCE_LINE_RE.exec(text.slice(line.start, line.end));
    if (!m) continue;
    if (!fence) {
      fence = { from: line.start, char: m[1][0], length: m[1].length };
    } else if (m[1][0] === fence.char && m[1].length >= fence.length && m[2].trim() === '') {
      ranges.push({ from: fence.from, to: line.end });
      fence = null;
    }
  }
  if (fence) ranges.push({ from: fence.from, to: text.length });
  return ranges;
}

const upperFirst = (text) => {
  if (text === '') return text;
  const first = String.fromCodePoint(text.codePointAt(0));
  const upper = first.toUpperCase();
  return [...upper].length === 1 ? upper + text.slice(first.length) : text;
};

// Text after the first word (a pronoun here) and the white space after it.
const afterFirstWord = (text) => text.replace(/^[^\s]*\s*/, '');

const quotedOrMarked = (text) => {
  const scan = proseQuoteRanges(text);
  return scan.ambiguous || scan.ranges.length > 0 || hasStructuralMarkup(text);
};

export function sentenceAlternatives(input) {
  const sentence = typeof input === 'string' ? input : String(input ?? '');
  if (quotedOrMarked(sentence)) return [];
  if (/[\n\r?!():]/.test(sentence)) return [];
  if (!sentence.trimEnd().endsWith('.')) return [];
  if (SPLIT_BLOCKER_RE.test(sentence)) return [];
  // Neither half may hold a comma or semicolon, so the boundary's must be the
  // only one; testing that first keeps long run-on sentences linear.
  if ((sentence.match(/[;,]/g) || []).length !== 1) return [];
  const proposals = [];
  for (const m of sentence.matchAll(BOUNDARY_RE)) {
    const left = sentence.slice(0, m.index);
    const right = sentence.slice(m.index + m[0].length);
    const leftBody = left.trimStart();
    if (!CLAUSE_SUBJECT_RE.test(leftBody) || !CLAUSE_SUBJECT_RE.test(right)) continue;
    if (wordCount(left) < 5 || wordCount(right) < 5) continue;
    if (/[;,.]/.test(left) || /[;,]/.test(right) || right.indexOf('.') !== right.length - 1) continue;
    if (PRONOUN_RE.test(afterFirstWord(leftBody)) || PRONOUN_RE.test(afterFirstWord(right))) continue;
    const conjunction = m[1];
    proposals.push(conjunction
      ? `${left}. ${upperFirst(conjunction)} ${right}`
      : `${left}. ${upperFirst(right)}`);
  }
  return proposals;
}

const FIRST_WORD_RE = /^[\p{L}\p{N}]+(?:['\u2019][\p{L}\p{N}]+)*/u;

export function openingAlternative(input, openingLength, protectedTerms = []) {
  const sentence = typeof input === 'string' ? input : String(input ?? '');
  if (quotedOrMarked(sentence) || /[?!\n\r]/.test(sentence) || !sentence.trimEnd().endsWith('.')) return null;
  const after = sentence.slice(openingLength);
  if (!/^[ ,\t]+\p{L}/u.test(after)) return null;
  const rest = after.replace(/^[ ,\t]+/, '');
  if (/[,;:]/.test(rest) || OPENING_BLOCKER_RE.test(rest)) return null;
  const firstWord = (FIRST_WORD_RE.exec(rest) || [''])[0];
  // Same-length lower case, so the end of a matched prefix is an offset into rest.
  const lowerRest = lowerCaseCopy(rest);
  const isProtected = (Array.isArray(protectedTerms) ? protectedTerms : []).some((term) => {
    const lowerTerm = lowerCaseCopy(String(term ?? '').trim());
    return lowerTerm !== '' && lowerRest.startsWith(lowerTerm) && !letterOrDigitAt(rest, lowerTerm.length);
  });
  if (!isProtected && /^\p{Lu}/u.test(sentence) && firstWord === firstWord.toLowerCase()) return upperFirst(rest);
  return rest;
}

// Every option holds the whole paragraph, so one huge paragraph (a long text
// pasted without blank lines) would give options whose total length grows
// with the square of the paragraph's: beyond this many UTF-16 units in all,
// the further options are left out.
export const BREAK_OPTIONS_BUDGET = 4000000;

const isLineSpace = (ch) => ch === ' ' || ch === '\t' || ch === '\r' || ch === '\n';

// The text before `at` ends with ".", "!" or "?" and one or more spaces or
// line breaks; looked at from `at` backwards, so each test is short.
function endsSentence(text, at) {
  let i = at;
  while (i > 0 && isLineSpace(text[i - 1])) i -= 1;
  return i < at && i > 0 && '.!?'.includes(text[i - 1]);
}

// What every paragraph of one article shares: its quotation scan and
// markup ranges, indexed once for all of them.
export function breakContext(articleQuotes, articleMarkup) {
  return {
    ambiguous: articleQuotes.ambiguous,
    quotesInside: rangeIndex(articleQuotes.ranges),
    markup: rangeIndex(articleMarkup),
  };
}

// Where a long paragraph could break, with the whole paragraph rewritten for
// each break. `paragraph` is the block's text, `blockStart` its offset in the
// article; `context` is the article's `breakContext`.
export function paragraphBreakOptions(paragraph, blockStart, article, context) {
  const blockEnd = blockStart + paragraph.length;
  if (hasStructuralMarkup(paragraph) || context.ambiguous) return [];
  if (context.markup.overlaps(blockStart, blockEnd)) return [];
  const ownQuotes = proseQuoteRanges(paragraph);
  if (ownQuotes.ambiguous) return [];
  // An empty span at `at` overlaps exactly the ranges that hold `at` strictly inside.
  const ownInside = rangeIndex(ownQuotes.ranges);
  const lineBreak = paragraph.includes('\r\n') || (!paragraph.includes('\n') && article.includes('\r\n'))
    ? '\r\n' : '\n';
  const options = [];
  let budget = BREAK_OPTIONS_BUDGET;
  const { sentences } = segmentSentences(paragraph);
  for (const sentence of sentences.slice(1)) {
    const at = sentence.from;
    if (!endsSentence(paragraph, at)) continue;
    if (ownInside.overlaps(at, at) || context.quotesInside.overlaps(blockStart + at, blockStart + at)) continue;
    let cut = at;
    while (isLineSpace(paragraph[cut - 1])) cut -= 1;
    const replacement = `${paragraph.slice(0, cut)}${lineBreak}${lineBreak}${paragraph.slice(at)}`;
    budget -= replacement.length;
    if (budget < 0) break;
    options.push({ at, replacement });
  }
  return options;
}
