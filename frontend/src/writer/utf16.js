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
