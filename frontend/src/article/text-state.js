// Canonical text (line endings as imported: CR LF, CR or LF) against the
// displayed text (LF only), offsets between the two, and turning an edit of
// the displayed text into a new canonical body that keeps the line endings
// of everything the edit did not touch.

import { changedSpan } from './text-span.js';

const CR = 13;
const LF = 10;

export function tsDisplay(body) {
  if (typeof body !== 'string') throw new TypeError('Article body must be text.');
  return body.indexOf('\r') === -1 ? body : body.replace(/\r\n?/g, '\n');
}

// Units one displayed character takes at `at` in the canonical text.
function stepAt(text, at) {
  return text.charCodeAt(at) === CR && text.charCodeAt(at + 1) === LF ? 2 : 1;
}

export function tsSourceOffset(text, offset) {
  if (typeof text !== 'string' || !Number.isInteger(offset) || offset < 0) {
    throw new RangeError('Invalid display offset.');
  }
  let at = 0;
  let shown = 0;
  if (text.indexOf('\r') === -1) {
    at = Math.min(offset, text.length);
    shown = at;
  } else {
    // Between carriage returns a displayed unit is one source unit, so the
    // walk jumps from one CR to the next.
    while (shown < offset) {
      const cr = text.indexOf('\r', at);
      const plain = (cr === -1 ? text.length : cr) - at;
      if (shown + plain >= offset) {
        at += offset - shown;
        shown = offset;
        break;
      }
      at += plain;
      shown += plain;
      if (cr === -1) break;
      at += stepAt(text, at);
      shown += 1;
    }
  }
  if (shown < offset) throw new RangeError('Display offset is outside the article.');
  return at;
}

export function tsDisplayOffset(text, offset) {
  if (typeof text !== 'string' || !Number.isInteger(offset) || offset < 0 || offset > text.length) {
    throw new RangeError('Invalid source offset.');
  }
  if (text.indexOf('\r') === -1) return offset;
  let at = 0;
  let shown = 0;
  while (at < offset) {
    at += stepAt(text, at);
    shown += 1;
  }
  return shown;
}

export function tsLocalEnding(text, at) {
  if (typeof text !== 'string') return '\n';
  const start = Number.isInteger(at) ? Math.min(Math.max(at, 0), text.length) : 0;
  // Searched with indexOf: a paragraph of a long text without a break
  // ahead would otherwise cost a loop over the rest of the text.
  const cr = text.indexOf('\r', start);
  const lf = text.indexOf('\n', start);
  if (cr !== -1 && (lf === -1 || cr < lf)) return text.charCodeAt(cr + 1) === LF ? '\r\n' : '\r';
  if (lf !== -1) return '\n';
  if (start === 0) return '\n';
  const lfBefore = text.lastIndexOf('\n', start - 1);
  const crBefore = text.lastIndexOf('\r', start - 1);
  if (crBefore > lfBefore) return '\r';
  if (lfBefore !== -1) return lfBefore > 0 && text.charCodeAt(lfBefore - 1) === CR ? '\r\n' : '\n';
  return '\n';
}

// `oldShown`, when the caller holds it, is the displayed form of `oldBody`.
export function tsAcceptInput(oldBody, newDisplay, oldShown = tsDisplay(oldBody)) {
  const nextShown = tsDisplay(newDisplay);
  if (oldShown === nextShown) return oldBody;
  const { from, oldTo, newTo } = changedSpan(oldShown, nextShown);
  const sourceFrom = tsSourceOffset(oldBody, from);
  const sourceTo = tsSourceOffset(oldBody, oldTo);
  const ending = tsLocalEnding(oldBody, sourceFrom);
  const inserted = nextShown.slice(from, newTo);
  let replacement = ending === '\n' ? inserted : inserted.replace(/\n/g, ending);
  // A lone CR on one side of a join and an LF on the other would fuse into
  // one CR LF break and swallow a line break the writer typed or kept. The
  // replacement then pairs that unit up itself (CR before the LF, LF after
  // the CR), so both breaks stay and the text outside the span is untouched.
  const crBefore = sourceFrom > 0 && oldBody.charCodeAt(sourceFrom - 1) === CR;
  const lfAfter = oldBody.charCodeAt(sourceTo) === LF;
  if (replacement === '') {
    if (crBefore && lfAfter) replacement = '\r';
  } else {
    if (crBefore && replacement.charCodeAt(0) === LF) replacement = `\r${replacement}`;
    if (lfAfter && replacement.charCodeAt(replacement.length - 1) === CR) replacement += '\n';
  }
  return oldBody.slice(0, sourceFrom) + replacement + oldBody.slice(sourceTo);
}
