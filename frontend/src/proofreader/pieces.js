// Where a text can be proofread piece by piece with the same findings as a
// check of the whole text. Pieces start at the engine's article blocks and
// together cover the text; each runs to the start of the next one, its blank
// lines included.
//
// The checker does not see paragraphs as fully separate:
// - some phrase rules read a paragraph break as plain white space and look
//   back over it (TheirToTheyre flags the "their" of "and now\n\ntheir very
//   empires\n\n" but not at the start of a text; MissingTo finds "that\n\n
//   these needs" where the text after the break is alone);
// - SpellCheck reads a letter with a full stop ("F.", "U. S. S.", "a.") by
//   the words after it, even past a break: at the very end of a text it
//   takes the letter alone.
// So a piece ends only after a blank line, before a line that is not indented
// (an indented line may go on a list item), outside an HTML block that runs
// over blank lines, and where its last paragraph ends a sentence other than
// with an initial; and each piece is checked with the next few words after it
// (`lookahead`), keeping only the findings that start inside it. Quotation
// marks are paired within a paragraph only (UnclosedQuotes), so they need
// nothing more.
import { articleBlocks } from '../engine/article-blocks.js';

const BLANK_LINE_RE = /\n[ \t\r]*\n/;
const CLOSERS = '["\'\u201d\u2019)\\]*_]*';
const SENTENCE_END_RE = new RegExp(`[.!?]${CLOSERS}$`, 'u');
const INITIAL_END_RE = new RegExp(`(?:^|[\\s.(\\["'\u201c\u2018])\\p{L}\\.${CLOSERS}$`, 'u');
// HTML blocks that a blank line does not end: they open at the start of a
// line and end on the line holding their closer.
const HTML_OPEN_RE = /^ {0,3}<(!--|\?|!\[CDATA\[|script\b|pre\b|style\b|textarea\b)/gim;
const closerOf = (opener) => {
  const name = opener.toLowerCase();
  if (name === '!--') return '-->';
  if (name === '?') return '?>';
  if (name === '![cdata[') return ']]>';
  return `</${name}>`;
};

// The closer still awaited after `segment` (which starts a line), given the
// one awaited before it.
function openHtmlAfter(segment, awaited) {
  const lower = segment.toLowerCase();
  let at = 0;
  let closer = awaited;
  for (;;) {
    if (closer !== null) {
      const end = lower.indexOf(closer, at);
      if (end === -1) return closer;
      at = end + closer.length;
      closer = null;
    }
    HTML_OPEN_RE.lastIndex = at;
    const m = HTML_OPEN_RE.exec(segment);
    if (m === null) return null;
    at = m.index + m[0].length;
    closer = closerOf(m[1]);
  }
}

const endsSentence = (text) => {
  const end = text.trimEnd();
  return SENTENCE_END_RE.test(end) && !INITIAL_END_RE.test(end);
};

// [{ from, to }] in order, from 0 to the text's end; one piece for a text
// with no safe place to cut.
export function proofreadPieces(text) {
  const starts = [0];
  let awaited = null;
  let pieceStart = 0;
  let done = 0;
  const blocks = articleBlocks(text);
  for (let i = 1; i < blocks.length; i += 1) {
    const previous = blocks[i - 1];
    const block = blocks[i];
    awaited = openHtmlAfter(text.slice(done, block.from), awaited);
    done = block.from;
    if (awaited !== null || !BLANK_LINE_RE.test(text.slice(previous.to, block.from))) continue;
    if (/\s/.test(text[block.from])) continue;
    if (!endsSentence(text.slice(Math.max(pieceStart, previous.to - 64), previous.to))) continue;
    starts.push(block.from);
    pieceStart = block.from;
  }
  return starts.map((from, i) => ({ from, to: i + 1 < starts.length ? starts[i + 1] : text.length }));
}

// The next three words after `to` (with the white space before them).
export function lookahead(text, to) {
  const m = /^(?:\s*\S+){1,3}/.exec(text.slice(to, to + 256));
  return m ? m[0] : '';
}
