// The page's one place for errors it has turned into a message for the
// writer, or dropped after a fallback: each is kept with where it happened
// and written to the console, so the cause survives the message. Only the
// last few are kept; nothing is written to a file or sent anywhere.

export const PAGE_ERROR_LIMIT = 50;
// A reason can carry a whole article; the entry keeps its start.
export const MESSAGE_LIMIT = 1000;
const STACK_LIMIT = 4000;

const recent = [];

function cut(text, limit = MESSAGE_LIMIT) {
  if (text.length <= limit) return text;
  const end = /[\uD800-\uDBFF]/.test(text[limit - 1]) ? limit - 1 : limit;
  return `${text.slice(0, end)}…`;
}

function messageOf(value) {
  if (value && typeof value.message === 'string' && value.message) return cut(value.message);
  if (typeof value === 'string') return cut(value);
  try {
    return cut(String(value));
  } catch {
    // An object whose conversion throws still gets its entry.
    return 'unknown error';
  }
}

function record(level, where, error) {
  const entry = {
    where: String(where),
    level,
    message: messageOf(error),
    time: new Date().toISOString(),
  };
  if (error && typeof error.stack === 'string' && error.stack) entry.stack = cut(error.stack, STACK_LIMIT);
  if (error && error.cause !== undefined) entry.cause = messageOf(error.cause);
  recent.push(entry);
  if (recent.length > PAGE_ERROR_LIMIT) recent.splice(0, recent.length - PAGE_ERROR_LIMIT);
  const line = `quorvel: ${entry.where}: ${entry.message}${entry.cause ? ` (cause: ${entry.cause})` : ''}`;
  // The stack as text, cut like the message: the error object itself could
  // hold the console to a whole article.
  const write = level === 'warning' ? console.warn : console.error;
  write(entry.stack ? `${line}\n${entry.stack}` : line);
}

// A failure the writer was told of: `where` names the action or module.
export function reportError(where, error) {
  record('error', where, error);
}

// A failure the page worked around (a fallback took over), whose cause would
// otherwise be lost.
export function reportWarning(where, error) {
  record('warning', where, error);
}

// The kept entries, oldest first, as copies.
export function recentErrors() {
  return recent.map((entry) => ({ ...entry }));
}
