// The plain web page's store: one draft and the preferences in local
// storage, the draft with three backup slots, newest first. `storage` is a
// Storage-like object whose every call may throw (blocked or full storage).

import { parseWellFormedJson } from '../../article/utf16.js';
import { reportError, reportWarning } from '../common/page-errors.js';

export const LS_DOC = 'quorvel.doc.v1';
export const LS_PREFS = 'quorvel.prefs.v1';
export const LS_BACKUPS = Object.freeze(['quorvel.backup.v1a', 'quorvel.backup.v1b', 'quorvel.backup.v1c']);
const LS_OLD_BACKUP = 'quorvel.backup.v1';
const DRAFT_KEYS = [LS_DOC, ...LS_BACKUPS];
const CLEARED_KEYS = [LS_DOC, LS_PREFS, ...LS_BACKUPS, LS_OLD_BACKUP];

// A stored text is a draft when it is JSON whose `body` is a text. Its
// texts come back well-formed: local storage keeps lone surrogates.
export function parseDoc(text) {
  if (typeof text !== 'string') return null;
  try {
    const value = parseWellFormedJson(text);
    return value !== null && typeof value === 'object' && typeof value.body === 'string' ? value : null;
  } catch {
    // Text that is not JSON is no draft; the caller tries the next slot.
    return null;
  }
}

function readOrNull(storage, key) {
  try {
    return storage.getItem(key);
  } catch (error) {
    // Read as an empty slot, so the other slots can still give the draft.
    reportWarning(`web store: reading ${key}`, error);
    return null;
  }
}

export function loadWeb(storage) {
  let prefs = null;
  try {
    const text = storage.getItem(LS_PREFS);
    if (text !== null) prefs = JSON.parse(text);
  } catch (error) {
    // The defaults stand in; the next preference save writes them afresh.
    reportWarning('web store: reading the preferences', error);
    prefs = null;
  }
  const values = DRAFT_KEYS.map((key) => readOrNull(storage, key));
  const found = values.findIndex((text) => parseDoc(text) !== null);
  if (found >= 0) return { doc: parseDoc(values[found]), prefs, recovered: found > 0, corrupt: false };
  // A stored draft of which nothing can be read is reported whether or not
  // preferences are stored: the writer must hear of it before writing.
  const corrupt = values.some((text) => text !== null);
  return { doc: null, prefs, recovered: false, corrupt };
}

// Writes the draft and rotates the earlier drafts into the backup slots.
// Throws when the history cannot be read or the main key cannot be written;
// a failing rotation ends quietly, the new main copy standing.
export function writeDraft(storage, article) {
  const history = DRAFT_KEYS.map((key) => storage.getItem(key)).filter((text) => parseDoc(text) !== null);
  storage.setItem(LS_DOC, JSON.stringify(article));
  try {
    for (let slot = Math.min(history.length, LS_BACKUPS.length) - 1; slot >= 0; slot -= 1) {
      storage.setItem(LS_BACKUPS[slot], history[slot]);
    }
  } catch {
    // The new main copy is the point of durability; older slots stay as they were.
  }
}

export function writePrefs(storage, storedPrefs) {
  storage.setItem(LS_PREFS, JSON.stringify(storedPrefs));
}

function clearStatus(failed, removed) {
  if (failed.length === 0) return 'complete';
  return removed.length > 0 ? 'partial' : 'failed';
}

// `storage` is null when local storage itself could not be reached: then no
// key can be checked.
export function clearWeb(storage) {
  const removed = [];
  const failed = [];
  const unknown = [];
  for (const key of CLEARED_KEYS) {
    let held;
    try {
      if (!storage) throw new Error('local storage unavailable');
      held = storage.getItem(key) !== null;
    } catch (error) {
      // Storage that could not be reached at all is reported where that failed.
      if (storage) reportError(`clearing local data: checking ${key}`, error);
      unknown.push(key);
      failed.push(`${key}: contents could not be checked; removal not attempted`);
      continue;
    }
    if (!held) continue;
    try {
      storage.removeItem(key);
      removed.push(key);
    } catch (error) {
      reportError(`clearing local data: removing ${key}`, error);
      failed.push(`${key}: ${(error && error.message) || 'removal failed'}`);
    }
  }
  return { status: clearStatus(failed, removed), removed, failed, unknown };
}
