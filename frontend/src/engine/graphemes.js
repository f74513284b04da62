// User-perceived characters; code points where the platform cannot segment.
export function countGraphemes(input) {
  const text = typeof input === 'string' ? input : String(input ?? '');
  try {
    if (typeof Intl !== 'undefined' && typeof Intl.Segmenter === 'function') {
      let count = 0;
      for (const _ of new Intl.Segmenter('en', { granularity: 'grapheme' }).segment(text)) count += 1;
      return count;
    }
  } catch {
    // fall through to code points
  }
  let count = 0;
  for (const _ of text) count += 1;
  return count;
}
