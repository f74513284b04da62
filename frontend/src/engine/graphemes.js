// User-perceived characters; code points where the platform cannot segment.
//
// The platform's segment iterator costs microseconds per segment and slows
// down with the length of the text, so only the stretches that can hold a
// multi-character cluster go to it. A cluster boundary is certain between two
// printable ASCII characters, before a line feed that follows no carriage
// return, and after every line feed; one-character pieces between certain
// boundaries count 1 each. The other pieces are segmented in small batches,
// joined by U+0001, a control character with a boundary on both sides, and a
// long piece (a run of emoji, accents or ideographs) window by window.

const SEPARATOR = '\u0001';
const BATCH = 256;
const WINDOW = 512;

const isSimple = (code) => (code >= 0x20 && code <= 0x7E) || code === 0x0A;

function certainBoundary(text, p) {
  const before = text.charCodeAt(p - 1);
  const after = text.charCodeAt(p);
  if (before === 0x0A) return true;
  if (after === 0x0A) return before !== 0x0D;
  return isSimple(before) && isSimple(after);
}

const isHighSurrogate = (code) => code >= 0xD800 && code <= 0xDBFF;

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
    if (p - start === 1) {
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
