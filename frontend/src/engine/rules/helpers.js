// Shared pieces of the rules and the pass: the note record, the final order,
// overlap tests, the length-keeping lower-case copy, letter and word tests,
// the phrase search and the case of replacements.

// Builds a ReviewIssue. The argument is one record so that the optional
// fields (severity, confidence, alternatives, fix) can be left out by name.
export function makeIssue({
  ruleId, category, severity = 'review', confidence = 'heuristic',
  from, to, text, explanation, alternatives = [], fix = null,
}) {
  return {
    id: noteId(ruleId, from, to),
    ruleId,
    category,
    severity,
    confidence,
    from,
    to,
    exactText: text.slice(from, to),
    explanation,
    alternatives,
    fix,
  };
}

// A note's id: its rule and its offsets.
export const noteId = (ruleId, from, to) => `${ruleId}@${from}-${to}`;

// A note or sentence moved by `by`, a note's id with it.
export function shiftItem(item, by) {
  if (by === 0) return item;
  const moved = { ...item, from: item.from + by, to: item.to + by };
  if (typeof item.id === 'string') moved.id = noteId(item.ruleId, moved.from, moved.to);
  return moved;
}

export function severityRank(severity) {
  return severity === 'review' ? 0 : 1;
}

// Drops whole-text notes (but the paragraph note) and repeats of one rule on
// one span, then orders by start and severity; ties keep their making order.
// Repeats are found among the notes of one start, sorted stably by start, so
// the first made is the one kept.
export function dedupeSort(issues) {
  const byStart = issues.filter((issue) => !(issue.from === 0 && issue.to === 0 && issue.ruleId !== 'paragraph-long'));
  byStart.sort((a, b) => a.from - b.from);
  const kept = [];
  let seen = null;
  for (let i = 0; i < byStart.length; i += 1) {
    const issue = byStart[i];
    const sameStart = i > 0 && issue.from === byStart[i - 1].from;
    if (!sameStart) {
      seen = null;
    } else {
      if (seen === null) seen = new Set([`${byStart[i - 1].ruleId}\u0000${byStart[i - 1].to}`]);
      const key = `${issue.ruleId}\u0000${issue.to}`;
      if (seen.has(key)) continue;
      seen.add(key);
    }
    kept.push(issue);
  }
  return kept.sort((a, b) => a.from - b.from || severityRank(a.severity) - severityRank(b.severity));
}

// Two spans overlap when each starts before the other ends.
export function inRanges(ranges, from, to) {
  return ranges.some((r) => r.from < to && from < r.to);
}

// inRanges for many queries: ranges sorted once, each query a binary search
// over the starts with a running maximum of the ends.
export function rangeIndex(ranges) {
  const sorted = [...ranges].sort((a, b) => a.from - b.from);
  const maxTo = [];
  let max = -Infinity;
  for (const r of sorted) { max = Math.max(max, r.to); maxTo.push(max); }
  const lastStartingBefore = (offset) => {
    let lo = 0;
    let hi = sorted.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (sorted[mid].from < offset) lo = mid + 1; else hi = mid;
    }
    return lo - 1;
  };
  return {
    overlaps(from, to) {
      const i = lastStartingBefore(to);
      return i >= 0 && maxTo[i] > from;
    },
    // The span lies wholly inside one range.
    within(from, to) {
      let i = lastStartingBefore(from + 1);
      // Nested ranges are rare; walk back only while an earlier range can still reach.
      while (i >= 0 && maxTo[i] >= to) {
        if (sorted[i].to >= to) return true;
        i -= 1;
      }
      return false;
    },
  };
}

// Spans joined into a sorted union (touching spans join too), for many
// point and coverage queries at O(log n) each.
export function spanUnion(spans) {
  const sorted = spans.map((s) => [s.from, s.to]).sort((a, b) => a[0] - b[0]);
  const union = [];
  for (const [from, to] of sorted) {
    const last = union[union.length - 1];
    if (last && from <= last[1]) last[1] = Math.max(last[1], to);
    else union.push([from, to]);
  }
  const containing = (offset) => {
    let lo = 0;
    let hi = union.length - 1;
    while (lo <= hi) {
      const mid = (lo + hi) >> 1;
      if (union[mid][1] <= offset) lo = mid + 1;
      else if (union[mid][0] > offset) hi = mid - 1;
      else return union[mid];
    }
    return null;
  };
  return {
    inside: (offset) => containing(offset) !== null,
    // Every offset from `from` up to `to` lies in the spans; an empty span always does.
    covers(from, to) {
      if (from >= to) return true;
      const span = containing(from);
      return span !== null && span[1] >= to;
    },
  };
}

// Lower-case copy of exactly the text's length, so offsets found in it are
// offsets into the text. U+0130 is the one code point whose lower case is two
// code units; any other change of length keeps that character as written.
export function lowerCaseCopy(text) {
  const lower = (text.indexOf('\u0130') === -1 ? text : text.replace(/\u0130/g, 'i')).toLowerCase();
  if (lower.length === text.length) return lower;
  let out = '';
  for (const ch of text) {
    const low = ch === '\u0130' ? 'i' : ch.toLowerCase();
    out += low.length === ch.length ? low : ch;
  }
  return out;
}

// Letters and digits are told per code point, so astral letters count; an
// ASCII character is told by its code.
const LETTER_OR_DIGIT_RE = /^[\p{L}\p{N}]$/u;
const asciiLetterOrDigit = (c) => (c >= 0x61 && c <= 0x7A) || (c >= 0x41 && c <= 0x5A) || (c >= 0x30 && c <= 0x39);

export function letterOrDigitAt(text, i) {
  if (i < 0 || i >= text.length) return false;
  const c = text.charCodeAt(i);
  if (c < 0x80) return asciiLetterOrDigit(c);
  return LETTER_OR_DIGIT_RE.test(String.fromCodePoint(text.codePointAt(i)));
}

// Words of text[from, to): runs of letters and digits, counted without
// cutting them out; with `apostrophesJoin`, an apostrophe (U+0027, U+2019)
// between two letters or digits keeps one word going. Characters beyond
// ASCII are told once each per call.
export function countWordRuns(text, from = 0, to = text.length, apostrophesJoin = false) {
  let told = null;
  const letterOrDigit = (cp) => {
    if (told === null) told = new Map();
    let answer = told.get(cp);
    if (answer === undefined) {
      answer = LETTER_OR_DIGIT_RE.test(String.fromCodePoint(cp));
      told.set(cp, answer);
    }
    return answer;
  };
  let count = 0;
  let inRun = false;
  for (let i = from; i < to; i += 1) {
    const c = text.charCodeAt(i);
    let isWordChar;
    if (c < 0x80) {
      isWordChar = asciiLetterOrDigit(c);
    } else {
      const cp = text.codePointAt(i);
      isWordChar = letterOrDigit(cp);
      if (cp > 0xFFFF) i += 1;
    }
    if (isWordChar) {
      if (!inRun) count += 1;
      inRun = true;
    } else if (!(apostrophesJoin && inRun && (c === 0x27 || c === 0x2019) && i + 1 < to && letterOrDigitAt(text, i + 1))) {
      inRun = false;
    }
  }
  return count;
}

// The code point that ends just before offset i.
export function letterOrDigitBefore(text, i) {
  if (i <= 0 || i > text.length) return false;
  const low = text.charCodeAt(i - 1);
  if (low < 0x80) return asciiLetterOrDigit(low);
  const pair = i >= 2 && low >= 0xDC00 && low <= 0xDFFF
    && text.charCodeAt(i - 2) >= 0xD800 && text.charCodeAt(i - 2) <= 0xDBFF;
  return LETTER_OR_DIGIT_RE.test(pair ? text.slice(i - 2, i) : text[i - 1]);
}

// Whole-word, case-blind search of each phrase in list order; occurrences may
// overlap. `lower` is the caller's lowerCaseCopy of the text, shared by every
// phrase rule of a pass. Matches come in phrase order, then text order.
export function findPhrases(text, phrases, start = 0, end = text.length, lower = lowerCaseCopy(text)) {
  const matches = [];
  for (const phrase of phrases) {
    const needle = lowerCaseCopy(phrase);
    if (needle === '') continue;
    for (let at = lower.indexOf(needle, start); at !== -1; at = lower.indexOf(needle, at + 1)) {
      const to = at + needle.length;
      if (to > end) break;
      if (letterOrDigitBefore(text, at) || letterOrDigitAt(text, to)) continue;
      matches.push({ from: at, to, match: text.slice(at, to) });
    }
  }
  return matches;
}

// The replacement with a capital first letter when the words it replaces
// begin with one (or with anything that is its own upper case, such as a
// digit or punctuation).
export function preserveCase(written, replacement) {
  if (!written || !replacement) return replacement;
  const first = String.fromCodePoint(written.codePointAt(0));
  if (first !== first.toUpperCase()) return replacement;
  const head = String.fromCodePoint(replacement.codePointAt(0));
  return head.toUpperCase() + replacement.slice(head.length);
}

// A frozen list of { phrase, replacement } from [phrase, replacement] pairs.
export const phrasePairs = (list) => Object.freeze(list.map(([phrase, replacement]) => Object.freeze(
  { phrase, replacement })));

// Phrase matches of one list over the pass's text, through its shared
// lower-case copy.
export const phrasesIn = (pass, phrases) => findPhrases(pass.text, phrases, 0, pass.text.length, pass.document.lower);
