// User-perceived characters; code points where the platform cannot segment.
//
// The platform's segment iterator costs microseconds per segment and slows
// down with the length of the text, so only the stretches that can hold a
// multi-character cluster go to it. A cluster boundary is certain after every
// line feed, before a line feed that follows no carriage return, and on both
// sides of a character that forms a cluster of its own next to any other such
// character (printable ASCII, Latin letters, common punctuation and symbols,
// ideographs, kana, most emoji); before such a character it is also certain
// after a combining accent (U+0300-U+036F), which never joins what follows.
// A piece between certain boundaries that is one code point, or one such
// character with combining accents, is one cluster. The other pieces are
// segmented in small batches, joined by U+0001, a control character with a
// boundary on both sides, and a long piece window by window.

const SEPARATOR = '\u0001';
const BATCH = 256;
const WINDOW = 512;

// Characters with no joining behaviour of their own (grapheme cluster break
// "Other", or a line or paragraph separator), in code point order. Kept to
// blocks without marks, prepended letters, jamo or regional indicators.
const OWN_CLUSTER_RANGES = [
  [0x20, 0x7E], [0xA0, 0xAC], [0xAE, 0x24F], [0x391, 0x3A1], [0x3A3, 0x3FF], [0x400, 0x482], [0x48A, 0x52F],
  [0x2000, 0x200A], [0x2010, 0x2029], [0x2030, 0x205E], [0x2190, 0x23FF], [0x2500, 0x27BF],
  [0x3000, 0x3029], [0x3030, 0x303F], [0x3041, 0x3096], [0x309B, 0x30FF], [0x3400, 0x4DBF], [0x4E00, 0x9FFF],
  [0xFF01, 0xFF9D], [0x1F300, 0x1F3FA], [0x1F400, 0x1F64F], [0x1F680, 0x1F6FF], [0x1F900, 0x1F9FF],
];

function ownCluster(cp) {
  if (cp < 0x7F) return cp >= 0x20;
  let lo = 0;
  let hi = OWN_CLUSTER_RANGES.length - 1;
  while (lo <= hi) {
    const mid = (lo + hi) >> 1;
    const [from, to] = OWN_CLUSTER_RANGES[mid];
    if (cp < from) hi = mid - 1;
    else if (cp > to) lo = mid + 1;
    else return true;
  }
  return false;
}

const isHighSurrogate = (code) => code >= 0xD800 && code <= 0xDBFF;
const isCombiningAccent = (cp) => cp >= 0x300 && cp <= 0x36F;
const isLineOrParagraphSeparator = (cp) => cp === 0x2028 || cp === 0x2029;
const isAsciiPrintable = (code) => code >= 0x20 && code <= 0x7E;

// The code point that ends at offset p.
function codePointBefore(text, p) {
  const low = text.charCodeAt(p - 1);
  if (low >= 0xDC00 && low <= 0xDFFF && p >= 2 && isHighSurrogate(text.charCodeAt(p - 2))) {
    return text.codePointAt(p - 2);
  }
  return low;
}

function certainBoundary(text, p) {
  const before = text.charCodeAt(p - 1);
  const after = text.charCodeAt(p);
  if (before === 0x0A) return true;
  if (after === 0x0A) return before !== 0x0D;
  if (isAsciiPrintable(before) && isAsciiPrintable(after)) return true;
  if (isHighSurrogate(before) && after >= 0xDC00 && after <= 0xDFFF) return false; // inside a pair
  if (!ownCluster(text.codePointAt(p))) return false;
  const cp = codePointBefore(text, p);
  return ownCluster(cp) || isCombiningAccent(cp);
}

// A piece between certain boundaries that is one cluster for sure: one code
// point, or a character of its own cluster (no separator) with accents.
function singleCluster(text, from, to) {
  const first = text.codePointAt(from);
  let i = from + (first > 0xFFFF ? 2 : 1);
  if (i === to) return true;
  if (!ownCluster(first) || isLineOrParagraphSeparator(first)) return false;
  while (i < to && isCombiningAccent(text.charCodeAt(i))) i += 1;
  return i === to;
}

// Clusters of text[from, to), counted window by window. A window starts at a
// cluster boundary, and whether a boundary falls at an offset depends only on
// the text before it and the one character at it: so every boundary found
// inside a window is final, and only the window's last cluster, which may go
// on beyond it, is segmented again as the start of the next window.
function countLong(segmenter, text, from, to) {
  let count = 0;
  let start = from;
  let size = WINDOW;
  while (start < to) {
    let end = start + size;
    if (end >= to) {
      for (const _ of segmenter.segment(text.slice(start, to))) count += 1;
      break;
    }
    // The character at a boundary must be whole, so no window ends inside a pair.
    if (isHighSurrogate(text.charCodeAt(end - 1))) end -= 1;
    let clusters = 0;
    let last = 0;
    for (const { index } of segmenter.segment(text.slice(start, end))) {
      clusters += 1;
      last = index;
    }
    if (clusters === 1) {
      size *= 2; // one cluster fills the window
    } else {
      count += clusters - 1;
      start += last;
      size = WINDOW;
    }
  }
  return count;
}

function countWithSegmenter(text) {
  const segmenter = new Intl.Segmenter('en', { granularity: 'grapheme' });
  let count = 0;
  let batch = [];
  let batchLength = 0;
  const flush = () => {
    if (!batch.length) return;
    for (const _ of segmenter.segment(batch.join(SEPARATOR))) count += 1;
    count -= batch.length - 1; // the separators
    batch = [];
    batchLength = 0;
  };
  let start = 0;
  for (let p = 1; p <= text.length; p += 1) {
    if (p < text.length && !certainBoundary(text, p)) continue;
    if (singleCluster(text, start, p)) {
      count += 1;
    } else if (p - start > WINDOW) {
      count += countLong(segmenter, text, start, p);
    } else {
      batch.push(text.slice(start, p));
      batchLength += p - start;
      if (batchLength >= BATCH) flush();
    }
    start = p;
  }
  flush();
  return count;
}

export function countGraphemes(input) {
  const text = typeof input === 'string' ? input : String(input ?? '');
  try {
    if (typeof Intl !== 'undefined' && typeof Intl.Segmenter === 'function') return countWithSegmenter(text);
  } catch {
    // fall through to code points
  }
  let count = 0;
  for (const _ of text) count += 1;
  return count;
}

// The cluster that an offset falls strictly inside: [start, end), or null
// when the offset is an edge. Only the stretch between the certain
// boundaries around it is segmented. Without the platform's segmenter a
// surrogate pair and CR LF are the clusters.
function clusterAround(text, at) {
  if (at <= 0 || at >= text.length || certainBoundary(text, at)) return null;
  let start = at - 1;
  while (start > 0 && !certainBoundary(text, start)) start -= 1;
  let end = at + 1;
  while (end < text.length && !certainBoundary(text, end)) end += 1;
  try {
    if (typeof Intl !== 'undefined' && typeof Intl.Segmenter === 'function') {
      const segmenter = new Intl.Segmenter('en', { granularity: 'grapheme' });
      for (const { index, segment } of segmenter.segment(text.slice(start, end))) {
        const from = start + index;
        const to = from + segment.length;
        if (to < at) continue;
        return from < at && at < to ? [from, to] : null;
      }
      return null;
    }
  } catch {
    // fall through to code points
  }
  const before = text.charCodeAt(at - 1);
  const after = text.charCodeAt(at);
  if ((isHighSurrogate(before) && after >= 0xDC00 && after <= 0xDFFF) || (before === 0x0D && after === 0x0A)) {
    return [at - 1, at + 1];
  }
  return null;
}

// The range from..to of `text` with each end that falls inside a character
// (a surrogate pair, a letter with its accents, an emoji sequence, CR LF)
// moved out to that character's edge: the start back, the end on. An empty
// range inside a character moves to its start and stays empty.
export function wholeCharacters(text, from, to) {
  const start = clusterAround(text, from);
  const wholeFrom = start ? start[0] : from;
  if (to === from) return { from: wholeFrom, to: wholeFrom };
  const end = clusterAround(text, to);
  return { from: wholeFrom, to: end ? end[1] : to };
}

// Whether either end of from..to falls inside a character.
export function splitsCharacter(text, from, to) {
  return clusterAround(text, from) !== null || (to !== from && clusterAround(text, to) !== null);
}
