// Structural markup: text where a mechanical rewrite could break Markdown,
// code or an address, so no proposal is made there.
import { splitLines, fenceLine, closesFence } from '../lines.js';

const MARKUP_CHAR_RE = /[`~*_[\]<>\\|]/;
const INDENTED_LINE_RE = /(?:^|\n)(?: {4}|\t)/;
const MARKER_LINE_RE = /(?:^|\n)[ \t]*(?:[#>]|[-+]\s|\d+[.)]\s)/;
const WEB_ADDRESS_RE = /https?:\/\//i;

export function hasStructuralMarkup(text) {
  return MARKUP_CHAR_RE.test(text) || INDENTED_LINE_RE.test(text)
    || MARKER_LINE_RE.test(text) || WEB_ADDRESS_RE.test(text);
}

const BLANK_LINE_RE = /(?:\r\n|\r|\n)[ \t]*(?:\r\n|\r|\n)/g;

// Every block between blank lines that holds markup, and every fenced block
// from its opening line to its closing line (an open fence runs to the end).
// Lines break at CR LF, CR or LF here.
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
  for (const line of splitLines(text, true)) {
    const fenced = fenceLine(text.slice(line.start, line.end));
    if (!fenced) continue;
    if (!fence) {
      fence = { from: line.start, char: fenced.char, length: fenced.length };
    } else if (closesFence(fence, fenced)) {
      ranges.push({ from: fence.from, to: line.end });
      fence = null;
    }
  }
  if (fence) ranges.push({ from: fence.from, to: text.length });
  return ranges;
}
