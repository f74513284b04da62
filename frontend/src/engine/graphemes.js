// User-perceived characters; code points where the platform cannot segment.
//
// The platform's segment iterator costs microseconds per segment and slows
// down with the length of the text, so only the stretches that can hold a
// multi-character cluster go to it. A cluster boundary is certain between two
// printable ASCII characters, before a line feed that follows no carriage
// return, and after every line feed; one-character pieces between certain
// boundaries count 1 each. The other pieces are segmented in small batches,
// joined by U+0001, a control character with a boundary on both sides.

const SEPARATOR = '\u0001';
const BATCH = 256;

const isSimple = (code) => (code >= 0x20 && code <= 0x7E) || code === 0x0A;

function certainBoundary(text, p) {
  const before = text.charCodeAt(p - 1);
  const after = text.charCodeAt(p);
  if (before === 0x0A) return true;
  if (after === 0x0A) return before !== 0x0D;
  return isSimple(before) && isSimple(after);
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
