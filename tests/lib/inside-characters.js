// Texts with an offset that falls inside one character, for the edits the
// page makes at offsets it chose: `inside` is that offset, `start` and `end`
// the character's edges. `codePoint` marks the rows where the character is
// more than one code point only because of a surrogate pair or CR LF (what
// is left without the platform's segmenter); `shown` is false where the
// editor shows no such offset (it shows CR LF as one line feed).
export const INSIDE_CHARACTERS = Object.freeze([
  { name: "an emoji's two halves", text: 'Go \u{1F600} now', inside: 4, start: 3, end: 5, codePoint: true, shown: true },
  { name: 'a decomposed "Café"', text: 'Cafe\u0301 time', inside: 4, start: 3, end: 5, codePoint: false, shown: true },
  // Man, ZWJ, woman, ZWJ, girl: the offset is just before the girl.
  { name: 'a family emoji', text: 'A \u{1F468}\u200D\u{1F469}\u200D\u{1F467} day', inside: 8, start: 2, end: 10, codePoint: false, shown: true },
  { name: 'CR LF', text: 'One\r\nTwo', inside: 4, start: 3, end: 5, codePoint: true, shown: false },
]);
