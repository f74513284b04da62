// The one line model of the engine's Markdown readers (the scan, the article
// blocks, the structural-markup ranges), and their fence rules.

// Lines cut after every line feed, or also at a lone carriage return when
// `carriageReturns` is set. Each line is { start, end, next }: `end` is the
// offset of its line break (the text's end for the last line), `next` the
// start of the line after it. With line feeds only, a carriage return before
// the line feed lies inside [start, end). An empty piece after the last line
// break is no line.
export function splitLines(text, carriageReturns = false) {
  const lines = [];
  let start = 0;
  // The next carriage return at or after `start`, found again only once passed.
  let cr = carriageReturns ? -1 : text.length;
  while (start < text.length) {
    let end = text.indexOf('\n', start);
    if (end === -1) end = text.length;
    if (cr < start) {
      cr = text.indexOf('\r', start);
      if (cr === -1) cr = text.length;
    }
    if (cr < end) end = cr;
    let next = end + 1;
    if (text[end] === '\r' && text[next] === '\n') next += 1;
    lines.push({ start, end, next: Math.min(next, text.length) });
    start = next;
  }
  return lines;
}

// A line without a carriage return that ends it.
export function lineContent(text, line) {
  const end = line.end > line.start && text[line.end - 1] === '\r' ? line.end - 1 : line.end;
  return text.slice(line.start, end);
}

// Fences of the article blocks and of the structural-markup ranges: up to
// three spaces, a run of three or more backticks or three or more tildes,
// then any rest. A later fence line closes an open fence when its run uses
// the same character, is at least as long and its rest is blank.
const FENCE_LINE_RE = /^ {0,3}(`{3,}|~{3,})(.*)$/s;

export function fenceLine(content) {
  const m = FENCE_LINE_RE.exec(content);
  return m ? { char: m[1][0], length: m[1].length, rest: m[2] } : null;
}

export const closesFence = (open, line) => line !== null && line.char === open.char
  && line.length >= open.length && line.rest.trim() === '';

// The Markdown scan's fences are stricter: the run stands at the very start
// of the line, and only exactly the same run, followed by spaces or tabs,
// closes it. A run is maximal, so "````" is never closed by "```".
const SCAN_FENCE_OPEN_RE = /^(`{3,}|~{3,})/;
const SCAN_FENCE_CLOSE_RE = /^(`{3,}|~{3,})[ \t]*$/;

export function scanFenceOpening(content) {
  const m = SCAN_FENCE_OPEN_RE.exec(content);
  return m ? m[1] : null;
}

export function scanFenceClosing(content) {
  const m = SCAN_FENCE_CLOSE_RE.exec(content);
  return m ? m[1] : null;
}
