// The whole-text scans of one text: the Markdown scan, tokens, sentences,
// the lower-case copy, the quotation scan and the structural markup, each
// made at most once, on first use, and shared by the analysis pass, the
// structure report and every rule. A document lives as long as one pass.
import { scanDocument } from './markdown.js';
import { tokenize } from './tokenizer.js';
import { segmentSentences } from './segmenter.js';
import { articleBlocks } from './article-blocks.js';
import { lowerCaseCopy, rangeIndex } from './rules/helpers.js';
import { proseQuoteRanges } from './proposals/quotes.js';
import { structuralMarkupRanges } from './proposals/markup.js';

export function documentOf(text) {
  let lower;
  let scan;
  let tokens;
  let segmentation;
  let quotes;
  let markup;
  let blocks;
  return {
    text,
    // Same length as the text, so offsets found in it are offsets into the text.
    get lower() {
      if (lower === undefined) lower = lowerCaseCopy(text);
      return lower;
    },
    get scan() {
      if (scan === undefined) scan = scanDocument(text);
      return scan;
    },
    get tokens() {
      if (tokens === undefined) tokens = tokenize(text, this.scan.excludedRanges);
      return tokens;
    },
    get segmentation() {
      if (segmentation === undefined) segmentation = segmentSentences(text);
      return segmentation;
    },
    // The quotation scan with an index over its ranges.
    get quotes() {
      if (quotes === undefined) {
        const found = proseQuoteRanges(text);
        quotes = { ranges: found.ranges, ambiguous: found.ambiguous, index: rangeIndex(found.ranges) };
      }
      return quotes;
    },
    get markup() {
      if (markup === undefined) {
        const ranges = structuralMarkupRanges(text);
        markup = { ranges, index: rangeIndex(ranges) };
      }
      return markup;
    },
    get blocks() {
      if (blocks === undefined) blocks = articleBlocks(text);
      return blocks;
    },
  };
}

// The caller's document when it is one of this text, else a new one.
export const documentFor = (text, document) => (document && document.text === text ? document : documentOf(text));
