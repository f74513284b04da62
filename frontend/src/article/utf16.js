// Cutting text to a UTF-16 length without splitting a surrogate pair. A lone
// surrogate is not valid Unicode: the host's JSON reader refuses it, so a
// document holding one could never be saved again.

const isHigh = (unit) => unit >= 0xd800 && unit <= 0xdbff;
const isLow = (unit) => unit >= 0xdc00 && unit <= 0xdfff;

// True when a cut between `at` - 1 and `at` would separate the halves of a pair.
export function splitsPair(text, at) {
  return at > 0 && at < text.length
    && isHigh(text.charCodeAt(at - 1)) && isLow(text.charCodeAt(at));
}

// The first `length` code units of `text`, one fewer when the last kept unit
// would be the high half of a pair.
export function cutUtf16(text, length) {
  if (text.length <= length) return text;
  const end = Math.max(0, length);
  return text.slice(0, splitsPair(text, end) ? end - 1 : end);
}

// The last `length` code units of `text`, one fewer when the first kept unit
// would be the low half of a pair.
export function lastUtf16(text, length) {
  if (text.length <= length) return text;
  const start = text.length - Math.max(0, length);
  return text.slice(splitsPair(text, start) ? start + 1 : start);
}

// The text with every lone surrogate replaced by U+FFFD, so that it can be
// stored and sent to the host. Text coming into the page from outside (a
// paste, an imported file, a restored copy) goes through this once.
export function wellFormed(text) {
  if (typeof text !== 'string') return text;
  return typeof text.toWellFormed === 'function' ? text.toWellFormed() : replaceLoneSurrogates(text);
}

// The same for web views without String.prototype.toWellFormed.
export function replaceLoneSurrogates(text) {
  let out = '';
  let start = 0;
  for (let i = 0; i < text.length; i += 1) {
    const unit = text.charCodeAt(i);
    if (isHigh(unit) && i + 1 < text.length && isLow(text.charCodeAt(i + 1))) {
      i += 1;
    } else if (isHigh(unit) || isLow(unit)) {
      out += text.slice(start, i) + '\ufffd';
      start = i + 1;
    }
  }
  return start === 0 ? text : out + text.slice(start);
}

// JSON.parse with every text of the value made well-formed, object keys
// included: a file may hold a lone surrogate as an escape ("\ud800").
export function parseWellFormedJson(text) {
  return JSON.parse(text, (key, value) => {
    if (typeof value === 'string') return wellFormed(value);
    if (value === null || typeof value !== 'object' || Array.isArray(value)) return value;
    const keys = Object.keys(value);
    if (keys.every((k) => wellFormed(k) === k)) return value;
    const fixed = {};
    // defineProperty: a key such as "__proto__" stays a plain member.
    for (const k of keys) {
      Object.defineProperty(fixed, wellFormed(k), { value: value[k], enumerable: true, writable: true, configurable: true });
    }
    return fixed;
  });
}
