// The four Markdown formatting commands as pure edits. A command only ever
// inserts marks, so the canonical body gets the same insertions at the
// matching places and keeps every line ending it had (CR LF, CR or LF).
import { wholeCharacters } from '../../engine/graphemes.js';
import { tsDisplay, tsSourceOffset } from '../../article/text-state.js';

export const FORMAT_KINDS = Object.freeze(['bold', 'italic', 'heading', 'list']);

const MARKS = { bold: '**', italic: '*' };
const LINE_PREFIXES = { heading: '## ', list: '- ' };
const PLACEHOLDER = 'text';

// The insertions (display offsets, ascending) and the range they cover.
function plan(kind, shown, from, to) {
  if (Object.hasOwn(MARKS, kind)) {
    const mark = MARKS[kind];
    if (from === to) return { from, to, insertions: [[from, mark + PLACEHOLDER + mark]] };
    return { from, to, insertions: [[from, mark], [to, mark]] };
  }
  if (Object.hasOwn(LINE_PREFIXES, kind)) {
    const prefix = LINE_PREFIXES[kind];
    const start = from === 0 ? 0 : shown.lastIndexOf('\n', from - 1) + 1;
    const insertions = [[start, prefix]];
    // Every line break in the range starts a piece, the empty last one too.
    for (let at = shown.indexOf('\n', start); at !== -1 && at < to; at = shown.indexOf('\n', at + 1)) {
      insertions.push([at + 1, prefix]);
    }
    return { from: start, to, insertions };
  }
  throw new RangeError(`Unknown formatting command: ${kind}`);
}

function insertAll(text, insertions, offsetOf) {
  let out = '';
  let last = 0;
  for (const [at, mark] of insertions) {
    const cut = offsetOf(at);
    out += text.slice(last, cut) + mark;
    last = cut;
  }
  return out + text.slice(last);
}

// The edit that `kind` makes to `body` for the selection from..to (display
// offsets): the display range and its replacement for the editor, and the
// next canonical body. A selection end inside a character moves to its edge,
// so no mark splits an emoji or parts a letter from its accent.
export function formatMarkdownEdit(kind, body, from, to) {
  const shown = tsDisplay(body);
  const { from: start, to: end } = wholeCharacters(shown, Math.min(from, to), Math.max(from, to));
  const { from: rangeFrom, to: rangeTo, insertions } = plan(kind, shown, start, end);
  const local = insertions.map(([at, mark]) => [at - rangeFrom, mark]);
  return {
    from: rangeFrom,
    to: rangeTo,
    text: insertAll(shown.slice(rangeFrom, rangeTo), local, (at) => at),
    body: insertAll(body, insertions, (at) => tsSourceOffset(body, at)),
  };
}
