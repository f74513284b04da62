// What an error may say to the writer. The page's own checks throw plain
// errors whose message is a whole sentence about the writing; the runtime's
// own exceptions (a TypeError, the JSON parser's SyntaxError) name code
// instead, and give way to the caller's message.

export function writerMessage(error, fallback) {
  const own = error instanceof Error && Object.getPrototypeOf(error) === Error.prototype;
  return own && typeof error.message === 'string' && error.message !== '' ? error.message : fallback;
}
