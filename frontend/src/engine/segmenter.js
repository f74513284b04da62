// Sentences: the platform's Unicode segmentation when there is one, else a
// segmenter of our own; both are followed by joining pieces that were split
// after an abbreviation or inside an address or a number.

import { spanUnion } from './rules/helpers.js';
import { ruleSentenceEnds } from './sentence-rules.js';

export const ABBREVS = Object.freeze([
  'dr', 'mr', 'mrs', 'ms', 'prof', 'sr', 'jr', 'st', 'vs', 'etc', 'approx', 'no', 'fig', 'eq',
  'al', 'us', 'u.s', 'e.g', 'i.e', 'eg', 'ie',
]);
const ABBREV_SET = new Set(ABBREVS);
// After these a full stop may still end a sentence.
const MAY_END = new Set(['etc', 'vs']);

export const PROTECTED_DOMAIN_ENDINGS = Object.freeze([
  'com', 'org', 'net', 'edu', 'gov', 'io', 'app', 'ai', 'in', 'uk', 'de', 'fr',
]);

const CLOSING = new Set(['"', "'", '\u201D', '\u2019', ')', ']']);
const OPENING = new Set(['"', "'", '\u201C', '\u2018', '(', '[']);
const HAS_LETTER_OR_DIGIT = /[\p{L}\p{N}]/u;
const WHITE = /\s/;

const isAsciiLetter = (c) => c !== undefined && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
const isCapital = (c) => c !== undefined && c >= 'A' && c <= 'Z';
const isWordChar = (c) => c !== undefined && (isAsciiLetter(c) || (c >= '0' && c <= '9') || c === '_');
const isDomainChar = (c) => isWordChar(c) || c === '-';
const isEmailLocal = (c) => isDomainChar(c) || c === '.' || c === '+';
// ASCII white space is told by its code, anything else by the pattern.
const isWhite = (c) => {
  if (c === undefined) return false;
  const code = c.charCodeAt(0);
  if (code < 0x80) return code === 0x20 || (code >= 0x09 && code <= 0x0D);
  return WHITE.test(c);
};
const wordBoundary = (text, i) => isWordChar(text[i - 1]) !== isWordChar(text[i]);

const WEB_RE = /\b(?:https?:\/\/|www\.)\S*/g;
const DECIMAL_RE = /\b\d+\.\d+\b/g;

function emailSpans(text) {
  const spans = [];
  let lastEnd = 0;
  for (let at = text.indexOf('@'); at !== -1; at = text.indexOf('@', Math.max(at + 1, lastEnd))) {
    let from = at;
    while (from > lastEnd && isEmailLocal(text[from - 1])) from -= 1;
    if (from === at) continue;
    let to = at + 1;
    while (isDomainChar(text[to])) to += 1;
    if (to === at + 1) continue;
    let end = -1;
    for (;;) {
      if (text[to] !== '.' || !isDomainChar(text[to + 1])) break;
      to += 1;
      while (isDomainChar(text[to])) to += 1;
      end = to;
    }
    if (end === -1) continue;
    spans.push({ from, to: end });
    lastEnd = end;
  }
  return spans;
}

// The dot and listed ending of a domain name, ignoring case the way the
// text's length-keeping lower-case copy does (so "İN" and the Kelvin sign's
// "UK" count), followed by no ASCII letter, digit or "_".
const caseless = (ending) => [...ending].map((ch) => ({ i: '[iI\u0130]', k: '[kK\u212A]' })[ch]
  ?? `[${ch}${ch.toUpperCase()}]`).join('');
const DOMAIN_ENDING_RE = new RegExp(`\\.(?:${PROTECTED_DOMAIN_ENDINGS.map(caseless).join('|')})(?![A-Za-z0-9_])`, 'g');

const isDomainCode = (c) => (c >= 0x61 && c <= 0x7A) || (c >= 0x41 && c <= 0x5A) || (c >= 0x30 && c <= 0x39)
  || c === 0x5F || c === 0x2D;

// "name.com": the run of letters, digits, "_" or "-" before a dot and a
// listed ending, from its first word boundary. Each run is walked once.
function domainSpans(text) {
  const spans = [];
  let lastEnd = 0;
  const endings = new RegExp(DOMAIN_ENDING_RE.source, 'g');
  for (let m = endings.exec(text); m !== null; m = endings.exec(text)) {
    const dot = m.index;
    let from = dot;
    while (from > lastEnd && isDomainCode(text.charCodeAt(from - 1))) from -= 1;
    if (from === dot) continue;
    while (from < dot && !wordBoundary(text, from)) from += 1;
    if (from === dot) continue;
    const to = dot + m[0].length;
    spans.push({ from, to });
    lastEnd = to;
  }
  return spans;
}

export function protectSpans(text) {
  const spans = [];
  for (const re of [WEB_RE, DECIMAL_RE]) {
    for (const m of text.matchAll(re)) spans.push({ from: m.index, to: m.index + m[0].length });
  }
  spans.push(...emailSpans(text));
  const before = spanUnion(spans).inside;
  for (const span of domainSpans(text)) {
    if (!before(span.from)) spans.push(span);
  }
  return { spans, inside: spanUnion(spans).inside };
}

// The run of ASCII letters and dots that ends at `end`, from its first
// letter; `limit` bounds how far back it may reach.
function runBefore(text, end, limit) {
  let start = end;
  while (start > limit && (isAsciiLetter(text[start - 1]) || text[start - 1] === '.')) start -= 1;
  while (start < end && !isAsciiLetter(text[start])) start += 1;
  return start < end ? text.slice(start, end) : null;
}

const isLetterDotLetter = (word) => word.length === 3 && isAsciiLetter(word[0])
  && word[1] === '.' && isAsciiLetter(word[2]);

// Skips white space, then marks from `set`, then white space.
function skipMarks(text, i, set) {
  while (isWhite(text[i])) i += 1;
  while (i < text.length && set.has(text[i])) i += 1;
  while (isWhite(text[i])) i += 1;
  return i;
}

function isBoundary(text, i, inside) {
  const c = text[i];
  if (c !== '.' && c !== '?' && c !== '!') return false;
  if (inside(i)) return false;
  // An ellipsis ends only at its last dot. A full stop directly followed by
  // an ASCII letter is never a boundary either: no sentence starts without a
  // space, so such a dot is inside "e.g.", "a.m.", "example.com" or "v2.b",
  // and the platform's segmenter does not cut there.
  if (c === '.' && (text[i + 1] === '.' || isAsciiLetter(text[i + 1]))) return false;
  const run = runBefore(text, i, Math.max(0, i - 12));
  if (run !== null) {
    const lower = run.toLowerCase();
    const bare = lower.replace(/\.+$/, '');
    const abbrev = ABBREV_SET.has(lower.replace(/\./g, '')) ? lower.replace(/\./g, '')
      : ABBREV_SET.has(bare) ? bare : null;
    if (abbrev !== null) {
      if (!MAY_END.has(abbrev)) return false;
      let rest = i + 1;
      while (isWhite(text[rest])) rest += 1;
      if (rest === text.length) return true;
      const next = text[skipMarks(text, i + 1, CLOSING)];
      return isCapital(next) || next === '(';
    }
    if (/^[A-Z]\.?$/.test(run)) return false;
    if (isLetterDotLetter(run)) return false;
  }
  return true;
}

// Trailing white space that holds a line feed is not part of the sentence.
function endOfRest(text, from) {
  let end = text.length;
  while (end > from && isWhite(text[end - 1])) end -= 1;
  const feed = text.indexOf('\n', end);
  return feed === -1 ? text.length : feed;
}

export function fallbackSegment(text, protectedSpans) {
  const inside = (protectedSpans || protectSpans(text)).inside;
  const pieces = [];
  const add = (from, to) => {
    if (to > from && HAS_LETTER_OR_DIGIT.test(text.slice(from, to))) pieces.push({ from, to });
  };
  let start = 0;
  let i = 0;
  while (i < text.length) {
    if (isBoundary(text, i, inside)) {
      let end = i + 1;
      while (end < text.length && CLOSING.has(text[end])) end += 1;
      add(start, end);
      let next = end;
      while (text[next] === ' ' || text[next] === '\t') next += 1;
      if (text[next] === '\n') while (isWhite(text[next])) next += 1;
      start = next;
      i = next;
    } else if (text[i] === '\n' && text[i + 1] === '\n') {
      add(start, i);
      let next = i;
      while (isWhite(text[next])) next += 1;
      start = next;
      i = next;
    } else {
      i += 1;
    }
  }
  if (start < text.length) add(start, endOfRest(text, start));
  return pieces;
}

// The platform's segment iterator slows down with the length of the whole
// text, so long texts go to it in pieces cut where a sentence boundary is
// certain: after a line feed, or between a lower-case letter with ".", "!"
// or "?" and spaces, and a capital letter. A piece that is still long (many
// sentences without such a cut) is segmented window by window.
const CHUNK = 2048;
const CERTAIN_CUT = /[a-z][.!?] +(?=[A-Z])|\n/g;
const WINDOW = 1024;

function chunkEnd(text, start) {
  if (start + CHUNK >= text.length) return text.length;
  CERTAIN_CUT.lastIndex = start + CHUNK;
  const m = CERTAIN_CUT.exec(text);
  return m ? m.index + m[0].length : text.length;
}

// Characters that are letters, sentence ends or paragraph separators for the
// platform's rules (a few of each kind). Whether a boundary falls at an
// offset depends on the text before it and on the text after it only up to
// the first such character: a full stop followed by spaces, digits or emoji
// ends a sentence unless the first letter after them is a lower-case one.
const isSettling = (code) => (code >= 0x61 && code <= 0x7A) || (code >= 0x41 && code <= 0x5A)
  || code === 0x2E || code === 0x21 || code === 0x3F || code === 0x0A || code === 0x0D || code === 0x85
  || code === 0x2028 || code === 0x2029 || code === 0x3002 || code === 0xFF01 || code === 0xFF1F;

// Segments of text[from, to) as if that stretch were segmented whole. Each
// window starts at a boundary; its boundaries up to its last settling
// character are final, and the next window starts at the last of them.
function segmentStretch(segmenter, text, from, to, pieces) {
  const add = (segFrom, segTo) => {
    let end = segTo;
    while (end > segFrom && isWhite(text[end - 1])) end -= 1;
    if (end > segFrom) pieces.push({ from: segFrom, to: end });
  };
  let start = from;
  let size = WINDOW;
  while (start < to) {
    const end = Math.min(to, start + size);
    let settled = end;
    if (end < to) {
      settled = end - 1;
      while (settled > start && !isSettling(text.charCodeAt(settled))) settled -= 1;
    }
    const found = [];
    const piece = text.slice(start, end);
    const ends = ruleSentenceEnds(piece);
    if (ends !== null) {
      let segFrom = start;
      for (const e of ends) {
        const segTo = start + e;
        if (segTo > settled) break;
        found.push(segFrom, segTo);
        segFrom = segTo;
      }
    } else {
      for (const seg of segmenter.segment(piece)) {
        const segTo = start + seg.index + seg.segment.length;
        if (segTo > settled) break;
        found.push(start + seg.index, segTo);
      }
    }
    if (found.length === 0) {
      size *= 2; // no final boundary yet: look further
      continue;
    }
    for (let i = 0; i < found.length; i += 2) add(found[i], found[i + 1]);
    start = found[found.length - 1];
    size = WINDOW;
  }
}

export function segmentWithIntl(text) {
  const segmenter = new Intl.Segmenter('en', { granularity: 'sentence' });
  const pieces = [];
  const visible = /\S/g;
  for (let start = 0; start < text.length;) {
    const end = chunkEnd(text, start);
    // A stretch of white space only holds no piece.
    visible.lastIndex = start;
    const m = visible.exec(text);
    if (m !== null && m.index < end) segmentStretch(segmenter, text, start, end, pieces);
    start = end;
  }
  return pieces;
}

// A line feed, optional white space and another line feed in text[from, to).
function blankLineIn(text, from, to) {
  let feed = false;
  for (let i = from; i < to; i += 1) {
    if (text[i] === '\n') {
      if (feed) return true;
      feed = true;
    } else if (!isWhite(text[i])) {
      feed = false;
    }
  }
  return false;
}

// Whether `next` continues the listed piece `last`; reads only the tail of
// `last`, so a long chain of joins stays linear. A sentence never runs on
// over a blank line, whatever its last word: "in charge of us." closing a
// paragraph ends a sentence, though "us" is also an abbreviation.
export function shouldMerge(text, last, next, inside) {
  if (blankLineIn(text, last.to, next.from)) return false;
  let end = last.to;
  while (end > last.from && isWhite(text[end - 1])) end -= 1;
  while (end > last.from && CLOSING.has(text[end - 1])) end -= 1;
  while (end > last.from && isWhite(text[end - 1])) end -= 1;
  const word = runBefore(text, end, last.from);
  let bareEnd = word === null ? 0 : word.length;
  while (bareEnd > 0 && word.charCodeAt(bareEnd - 1) === 0x2E) bareEnd -= 1;
  // No abbreviation or dotted pair has more than six letters and dots.
  if (word !== null && bareEnd <= 6) {
    const bare = word.slice(0, bareEnd).toLowerCase();
    if (ABBREV_SET.has(bare)) {
      if (!MAY_END.has(bare)) return true;
      const first = text[skipMarks(text, next.from, OPENING)];
      return !(isAsciiLetter(first) && isCapital(first));
    }
    // "a.m." split at its final dot.
    if (isLetterDotLetter(bare)) return true;
  }
  return last.to > last.from && inside(last.to - 1);
}

function platformSegmenter() {
  return typeof Intl !== 'undefined' && typeof Intl.Segmenter === 'function';
}

export function segmentSentences(input) {
  const text = typeof input === 'string' ? input : String(input ?? '');
  const protectedSpans = protectSpans(text);
  let raw;
  let usedFallback = false;
  if (platformSegmenter()) {
    try {
      raw = segmentWithIntl(text);
    } catch {
      // The platform failed on this text: segment it ourselves, without the warning.
      raw = fallbackSegment(text, protectedSpans);
    }
  } else {
    raw = fallbackSegment(text, protectedSpans);
    usedFallback = true;
  }
  const joined = [];
  for (const piece of raw) {
    const last = joined[joined.length - 1];
    if (last && shouldMerge(text, last, piece, protectedSpans.inside)) last.to = piece.to;
    else joined.push({ from: piece.from, to: piece.to });
  }
  const sentences = [];
  for (const { from, to } of joined) {
    const sentence = text.slice(from, to);
    if (HAS_LETTER_OR_DIGIT.test(sentence)) sentences.push({ from, to, text: sentence });
  }
  return { sentences, usedFallback };
}
