// Shallow, line-based Markdown scan: which parts of a text are not prose
// (front matter, code, markup, link targets, web addresses), plus the
// heading and block-quote lines. The proofreader worker runs this same scan.
//
// Every step is linear in the text: fences are matched line by line through
// an index of closing lines, and "inside" tests use binary search over the
// ranges recorded by earlier steps.

import { spanUnion } from './rules/helpers.js';
import { splitLines, lineContent, scanFenceOpening, scanFenceClosing } from './lines.js';

const FRONT_MATTER_RE = /^---[ \t]*\r?\n[\s\S]*?\r?\n(?:---|\.\.\.)[ \t]*(?:\r?\n|$)/;
const INLINE_CODE_RE = /`[^`\n]+`/g;
const TAG_RE = /<[^<>\n]+>/g;
const URL_RE = /(?<![A-Za-z0-9_])(?:https?:\/\/|www\.)[^\s<>\])`]*/g;
const AUTOLINK_RE = /<https?:\/\/[^<>\s]+>/g;

const ATX_RE = /^\s{0,3}#{1,6}\s+\S/;
const UNDERLINE_RE = /^\s{0,3}(?:=+|-+)\s*$/;
const BREAK_RE = /^\s{0,3}(?:\*{3,}|_{3,})\s*$/;
const QUOTE_RE = /^\s{0,3}>/;
const REF_DEF_RE = /^\s{0,3}\[[^\]]+\]:\s*\S/;

// The recorded ranges so far, for "inside" tests; headings are left out
// where the step's test ignores them.
function coverage(ranges, skipHeadings) {
  return spanUnion(skipHeadings
    ? ranges.filter((r) => r.kind !== 'heading' && r.kind !== 'heading-underline')
    : ranges).inside;
}

function fencedCode(lines, text) {
  // Closing lines by their exact run ("```", "~~~~", ...), in line order.
  // A closing line ends at its line break, so a carriage return before it
  // keeps the fence open.
  const closers = new Map();
  lines.forEach((line, index) => {
    const run = scanFenceClosing(text.slice(line.start, line.end));
    if (run === null) return;
    if (!closers.has(run)) closers.set(run, []);
    closers.get(run).push(index);
  });
  const ranges = [];
  let i = 0;
  while (i < lines.length) {
    const line = lines[i];
    const run = line.end < text.length ? scanFenceOpening(text.slice(line.start, line.end)) : null;
    const candidates = run === null ? null : closers.get(run);
    const close = candidates ? firstAtLeast(candidates, i + 2) : -1;
    if (close === -1) { i += 1; continue; }
    ranges.push({ from: line.start, to: lines[close].end, kind: 'fenced-code' });
    i = close + 1;
  }
  return ranges;

  function firstAtLeast(sorted, min) {
    let lo = 0;
    let hi = sorted.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (sorted[mid] < min) lo = mid + 1; else hi = mid;
    }
    return lo < sorted.length ? sorted[lo] : -1;
  }
}

// Joins overlapping or touching ranges of one kind; kinds stay apart.
export function mergeRanges(ranges) {
  const byStart = (a, b) => a.from - b.from || a.to - b.to;
  const lastOfKind = new Map();
  const merged = [];
  for (const range of [...ranges].sort(byStart)) {
    const last = lastOfKind.get(range.kind);
    if (last && range.from <= last.to) {
      last.to = Math.max(last.to, range.to);
    } else {
      const copy = { from: range.from, to: range.to, kind: range.kind };
      lastOfKind.set(range.kind, copy);
      merged.push(copy);
    }
  }
  return merged.sort(byStart);
}

export function scanDocument(input) {
  const text = typeof input === 'string' ? input : String(input ?? '');
  const excluded = [];
  const headingRanges = [];
  const quoteRanges = [];
  const record = (list, from, to, kind) => { if (to > from) list.push({ from, to, kind }); };

  if (/^---\r?\n/.test(text)) {
    const m = FRONT_MATTER_RE.exec(text);
    if (m) record(excluded, 0, m[0].length, 'frontmatter');
  }

  const lines = splitLines(text);
  for (const r of fencedCode(lines, text)) record(excluded, r.from, r.to, r.kind);

  let inside = coverage(excluded, false);
  for (const m of text.matchAll(INLINE_CODE_RE)) {
    if (!inside(m.index)) record(excluded, m.index, m.index + m[0].length, 'inline-code');
  }

  inside = coverage(excluded, true);
  const tagsOf = (line) => {
    for (const m of text.slice(line.start, line.end).matchAll(TAG_RE)) {
      const from = line.start + m.index;
      if (!inside(from)) record(excluded, from, from + m[0].length, 'html-tag');
    }
  };
  // Ranges of whole lines run to the start of the next line, line feed included.
  let prose = null;
  for (const line of lines) {
    const stripped = lineContent(text, line);
    const lineInside = inside(line.start);
    if (ATX_RE.test(stripped) && !lineInside) {
      record(headingRanges, line.start, line.next, 'heading');
      record(excluded, line.start, line.next, 'heading');
      tagsOf(line);
      prose = null;
    } else if (UNDERLINE_RE.test(stripped)) {
      if (!lineInside) {
        if (prose) {
          record(headingRanges, prose.start, line.next, 'heading');
          record(excluded, prose.start, prose.next, 'heading');
          record(excluded, line.start, line.next, 'heading-underline');
        } else {
          record(excluded, line.start, line.next, 'hr');
        }
      }
      prose = null;
    } else if (BREAK_RE.test(stripped)) {
      if (!lineInside) record(excluded, line.start, line.next, 'hr');
      prose = null;
    } else if (QUOTE_RE.test(stripped)) {
      record(quoteRanges, line.start, line.next, 'quote');
      prose = null;
    } else if (REF_DEF_RE.test(stripped)) {
      if (!lineInside) record(excluded, line.start, line.next, 'ref-def');
      prose = null;
    } else {
      tagsOf(line);
      prose = stripped.trim() !== '' && !lineInside ? line : null;
    }
  }

  inside = coverage(excluded, true);
  for (const link of linkDestinations(text)) {
    if (!inside(link.open)) record(excluded, link.from, link.to, 'link-destination');
  }

  inside = coverage(excluded, true);
  for (const m of text.matchAll(URL_RE)) {
    if (!inside(m.index)) record(excluded, m.index, m.index + m[0].length, 'url');
  }

  inside = coverage(excluded, true);
  for (const m of text.matchAll(AUTOLINK_RE)) {
    if (inside(m.index)) continue;
    const close = m.index + m[0].length - 1;
    record(excluded, m.index, m.index + 1, 'html-tag');
    record(excluded, close, close + 1, 'html-tag');
  }

  return { excludedRanges: mergeRanges(excluded), headingRanges, quoteRanges };
}

// Inline links "[label](target)", matched left to right without overlap.
// Done by hand: the plain pattern backtracks quadratically over long runs
// of "[" without a "]".
function linkDestinations(text) {
  const links = [];
  // The first `stop` or line feed at or after `from`. Both searches only move
  // forward, so each keeps its last answer: a later start at or before that
  // answer has the same one, and unclosed "[a](" openers stay linear.
  const stopAt = (stop) => {
    let lastFrom = Infinity;
    let lastAt = -1;
    return (from) => {
      if (from < lastFrom || from > lastAt) {
        lastAt = text.length;
        for (let i = from; i < text.length; i += 1) {
          if (text[i] === stop || text[i] === '\n') { lastAt = i; break; }
        }
      }
      lastFrom = from;
      return lastAt;
    };
  };
  const labelStop = stopAt(']');
  const targetStop = stopAt(')');
  // Every "[" before one label end shares that end and its target scan.
  let labelEnd = -1;
  let close = -1;
  let i = text.indexOf('[');
  while (i !== -1) {
    if (labelEnd <= i) {
      labelEnd = labelStop(i + 1);
      close = text[labelEnd] === ']' && text[labelEnd + 1] === '(' ? targetStop(labelEnd + 2) : -1;
    }
    let next = i + 1;
    if (close !== -1 && text[close] === ')') {
      links.push({ open: i, from: labelEnd + 2, to: close });
      next = close + 1;
    }
    i = text.indexOf('[', next);
  }
  return links;
}
