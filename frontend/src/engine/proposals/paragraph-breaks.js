// The break proposals of a long paragraph: where a new paragraph could
// begin, at a sentence boundary outside every quotation.
import { segmentSentences } from '../segmenter.js';
import { rangeIndex } from '../rules/helpers.js';
import { proseQuoteRanges } from './quotes.js';
import { hasStructuralMarkup } from './markup.js';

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
// markup ranges, indexed once for all of them (a document's scans come with
// their indexes).
export function breakContext(articleQuotes, articleMarkup) {
  return {
    ambiguous: articleQuotes.ambiguous,
    quotesInside: articleQuotes.index || rangeIndex(articleQuotes.ranges),
    markup: Array.isArray(articleMarkup) ? rangeIndex(articleMarkup) : articleMarkup.index,
  };
}

// Where a long paragraph could break, with the whole paragraph rewritten for
// each break. `paragraph` is the block's text, `blockStart` its offset in the
// article; `context` is the article's `breakContext`.
export function paragraphBreakOptions(paragraph, blockStart, article, context) {
  const blockEnd = blockStart + paragraph.length;
  if (hasStructuralMarkup(paragraph) || context.ambiguous) return [];
  if (context.markup.overlaps(blockStart, blockEnd)) return [];
  // A break follows ".", "!" or "?" and white space; without one, no sentence
  // needs to be found.
  if (!/[.!?][ \t\r\n]/.test(paragraph)) return [];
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
