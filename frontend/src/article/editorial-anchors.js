// Passage anchors: made from a selection, carried along while the writer
// edits, and found again by their surroundings. An anchor that cannot be
// placed with confidence is marked detached rather than moved to a guess.

import { edEnsure } from './editorial-records.js';
import { cutUtf16, lastUtf16 } from './utf16.js';
import { changedSpan } from './text-span.js';

const CONTEXT_UNITS = 48;

export function edAnchor(text, from, to) {
  if (typeof text !== 'string' || !Number.isInteger(from) || !Number.isInteger(to)
    || from < 0 || to <= from || to > text.length) {
    throw new Error('Select a passage first.');
  }
  // Contexts are narrowed to whole code points: half a surrogate pair would
  // make the article unsavable in the host.
  return {
    from,
    to,
    exactText: text.slice(from, to),
    before: lastUtf16(text.slice(0, from), CONTEXT_UNITS),
    after: cutUtf16(text.slice(to), CONTEXT_UNITS),
    detached: false,
  };
}

export function edOccurrences(text, part) {
  const found = [];
  if (part === '') return found;
  for (let at = text.indexOf(part); at !== -1; at = text.indexOf(part, at + 1)) found.push(at);
  return found;
}

export function edContextMatches(text, at, anchor) {
  const end = at + anchor.exactText.length;
  const { before, after } = anchor;
  const beforeHolds = before === ''
    ? at === 0
    : text.slice(Math.max(0, at - before.length), at) === before;
  const afterHolds = after === ''
    ? end === text.length
    : text.slice(end, end + after.length) === after;
  return beforeHolds && afterHolds;
}

export function edAttach(anchor, text, at) {
  Object.assign(anchor, edAnchor(text, at, at + anchor.exactText.length));
  return anchor;
}

export function edAnchoredRecords(editorial) {
  return [...editorial.notes, ...editorial.preserves, ...editorial.keeps]
    .filter((record) => record.anchor !== null && record.anchor !== undefined);
}

function contextualCandidates(text, candidates, anchor) {
  return candidates.filter((at) => edContextMatches(text, at, anchor));
}

// Occurrences of `part` that overlap the changed span `from` up to `to` of
// `text` (or straddle `from` when the span is empty). Occurrences wholly
// before or after the change are the same in both texts.
function touchingCount(text, part, from, to) {
  const start = Math.max(0, from - part.length + 1);
  // Only this window can hold them; searching it alone keeps a keystroke cheap.
  const window = text.slice(start, to + part.length - 1);
  return edOccurrences(window, part).length;
}

// The position a valid anchor keeps or shifts to when it lies wholly before
// or wholly after the change; -1 otherwise.
function proposedPosition(anchor, span) {
  if (anchor.to <= span.from) return anchor.from;
  if (anchor.from >= span.oldTo) return anchor.from + span.newTo - span.oldTo;
  return -1;
}

function remapAnchor(anchor, oldText, newText, span) {
  const { exactText } = anchor;
  const wasValid = !anchor.detached && oldText.slice(anchor.from, anchor.to) === exactText;
  // Fast path for a keystroke far from the passage: when as many occurrences
  // touch the change in both texts, the whole counts are equal too, so the
  // count rule cannot apply and the proposed position decides. The result is
  // the one the full search below gives, without scanning both bodies.
  const proposed = wasValid ? proposedPosition(anchor, span) : -1;
  if (proposed !== -1 && newText.startsWith(exactText, proposed)
    && touchingCount(oldText, exactText, span.from, span.oldTo)
      === touchingCount(newText, exactText, span.from, span.newTo)) {
    edAttach(anchor, newText, proposed);
    return;
  }
  const candidates = edOccurrences(newText, exactText);
  const oldCount = edOccurrences(oldText, exactText).length;
  const contextual = contextualCandidates(newText, candidates, anchor);
  if (Math.max(candidates.length, oldCount) > 1 && candidates.length !== oldCount) {
    if (contextual.length === 1) edAttach(anchor, newText, contextual[0]);
    else anchor.detached = true;
    return;
  }
  if (proposed !== -1 && newText.startsWith(exactText, proposed)) {
    edAttach(anchor, newText, proposed);
  } else if (contextual.length === 1) {
    edAttach(anchor, newText, contextual[0]);
  } else if (wasValid && candidates.length === 1 && oldCount === 1) {
    edAttach(anchor, newText, candidates[0]);
  } else {
    anchor.detached = true;
  }
}

export function edRemap(article, oldText, newText) {
  const editorial = edEnsure(article);
  if (typeof oldText !== 'string' || typeof newText !== 'string') {
    throw new Error('Anchor update requires article text.');
  }
  if (oldText !== newText) {
    const span = changedSpan(oldText, newText);
    for (const record of edAnchoredRecords(editorial)) {
      remapAnchor(record.anchor, oldText, newText, span);
    }
  }
  editorial.anchorBody = newText;
  return editorial;
}

export function edReconcile(article) {
  const editorial = edEnsure(article);
  const { body } = article;
  if (typeof body !== 'string') throw new Error('Anchor update requires article text.');
  const hasSource = typeof editorial.anchorBody === 'string';
  if (hasSource && editorial.anchorBody !== body) return edRemap(article, editorial.anchorBody, body);
  for (const { anchor } of edAnchoredRecords(editorial)) {
    if (hasSource && !anchor.detached && body.startsWith(anchor.exactText, anchor.from)) continue;
    const contextual = contextualCandidates(body, edOccurrences(body, anchor.exactText), anchor);
    if (contextual.length === 1) edAttach(anchor, body, contextual[0]);
    else anchor.detached = true;
  }
  editorial.anchorBody = body;
  return editorial;
}
