// Unicode sentence boundaries (UAX #29) for texts of a small alphabet whose
// sentence-break classes are fixed: ASCII, Latin-1 letters, the typographic
// quotes and dashes, the line and paragraph separators, ideographs, kana and
// the ideographic full stop. The platform's segment iterator costs about a
// microsecond a segment; these rules give the same boundaries for such texts
// at a fraction of that. A text with any other character is left to the
// platform.

const OTHER = 0;
const CR = 1;
const LF = 2;
const SEP = 3;
const SP = 4;
const LOWER = 5;
const UPPER = 6;
const OLETTER = 7;
const NUMERIC = 8;
const ATERM = 9;
const STERM = 10;
const CLOSE = 11;
const SCONTINUE = 12;
const OUTSIDE = -1; // not in the alphabet

const ASCII = new Int8Array(128);
for (let c = 0x41; c <= 0x5A; c += 1) ASCII[c] = UPPER;
for (let c = 0x61; c <= 0x7A; c += 1) ASCII[c] = LOWER;
for (let c = 0x30; c <= 0x39; c += 1) ASCII[c] = NUMERIC;
for (const c of [0x09, 0x0B, 0x0C, 0x20]) ASCII[c] = SP;
for (const c of [0x22, 0x27, 0x28, 0x29, 0x5B, 0x5D, 0x7B, 0x7D]) ASCII[c] = CLOSE;
for (const c of [0x2C, 0x2D, 0x3A, 0x3B]) ASCII[c] = SCONTINUE;
ASCII[0x0A] = LF;
ASCII[0x0D] = CR;
ASCII[0x2E] = ATERM;
ASCII[0x21] = STERM;
ASCII[0x3F] = STERM;

const SINGLES = new Map([
  [0x85, SEP], [0xA0, SP], [0xD7, OTHER], [0xF7, OTHER], [0xDF, LOWER],
  [0x2013, SCONTINUE], [0x2014, SCONTINUE], [0x2018, CLOSE], [0x2019, CLOSE], [0x201C, CLOSE], [0x201D, CLOSE],
  [0x2026, OTHER], [0x2028, SEP], [0x2029, SEP], [0x3000, SP], [0x3002, STERM],
]);

function classOf(c) {
  if (c < 0x80) return ASCII[c];
  const single = SINGLES.get(c);
  if (single !== undefined) return single;
  if (c >= 0xC0 && c <= 0xDE) return UPPER;
  if (c >= 0xE0 && c <= 0xFF) return LOWER;
  if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA)) return OLETTER;
  return OUTSIDE;
}

const isParaSep = (k) => k === CR || k === LF || k === SEP;
const isSATerm = (k) => k === ATERM || k === STERM;

// The end offset of every sentence of `text` (the last is text.length), or
// null when the text holds a character outside the alphabet.
export function ruleSentenceEnds(text) {
  const n = text.length;
  const kinds = new Int8Array(n);
  for (let i = 0; i < n; i += 1) {
    const k = classOf(text.charCodeAt(i));
    if (k === OUTSIDE) return null;
    kinds[i] = k;
  }
  // Where the look-ahead of an "ATerm Close* Sp*" run stops: the first
  // letter, paragraph separator or sentence terminator at or after an offset,
  // remembered for the whole run.
  let aheadFrom = -1;
  let aheadAt = -1;
  const deciderFrom = (from) => {
    if (from < aheadFrom || from > aheadAt) {
      aheadAt = from;
      while (aheadAt < n) {
        const k = kinds[aheadAt];
        if (k === OLETTER || k === UPPER || k === LOWER || isParaSep(k) || isSATerm(k)) break;
        aheadAt += 1;
      }
    }
    aheadFrom = from;
    return aheadAt;
  };

  const ends = [];
  // After a terminator: 0 none, 1 "SATerm Close*", 2 "SATerm Close* Sp+".
  let state = 0;
  let aterm = false; // the terminator is a full stop
  let termAt = -1;
  for (let i = 1; i < n; i += 1) {
    const prev = kinds[i - 1];
    const cur = kinds[i];
    // State after text[i - 1].
    if (isSATerm(prev)) {
      state = 1;
      aterm = prev === ATERM;
      termAt = i - 1;
    } else if (state === 1 && prev === CLOSE) {
      state = 1;
    } else if (state !== 0 && prev === SP) {
      state = 2;
    } else {
      state = 0;
    }
    let boundary;
    if (prev === CR && cur === LF) boundary = false; // SB3
    else if (isParaSep(prev)) boundary = true; // SB4
    else if (state === 0) boundary = false; // SB998
    else if (aterm && termAt === i - 1 && cur === NUMERIC) boundary = false; // SB6
    else if (aterm && termAt === i - 1 && cur === UPPER && termAt > 0
      && (kinds[termAt - 1] === UPPER || kinds[termAt - 1] === LOWER)) boundary = false; // SB7
    else if (aterm && kinds[deciderFrom(i)] === LOWER && deciderFrom(i) < n) boundary = false; // SB8
    else if (cur === SCONTINUE || isSATerm(cur)) boundary = false; // SB8a
    else if (state === 1 && (cur === CLOSE || cur === SP || isParaSep(cur))) boundary = false; // SB9
    else if (cur === SP || isParaSep(cur)) boundary = false; // SB10
    else boundary = true; // SB11
    if (boundary) ends.push(i);
  }
  if (n > 0) ends.push(n);
  return ends;
}
