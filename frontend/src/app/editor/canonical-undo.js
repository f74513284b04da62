// The canonical undo list: whole canonical bodies (line endings as imported)
// in edit order, so the editor's native undo and redo can be followed back to
// the exact bytes, which the editor itself (line feeds only) cannot keep.
import { tsAcceptInput, tsDisplay } from '../../article/text-state.js';

export const MAX_CANONICAL_UNDO = 200;

// The bodies, the current one's index (-1 before the list starts) and the
// page edit announced last.
export function createCanonicalUndo(body) {
  return typeof body === 'string'
    ? { canonicalUndo: [body], canonicalUndoIndex: 0, pendingCanonicalEdit: null }
    : { canonicalUndo: [], canonicalUndoIndex: -1, pendingCanonicalEdit: null };
}

// Loading an article starts the list again at its body.
export function resetCanonicalUndo(undo, body) {
  undo.canonicalUndo = [body];
  undo.canonicalUndoIndex = 0;
  undo.pendingCanonicalEdit = null;
}

export function pushCanonicalUndo(undo, entry) {
  undo.canonicalUndo.push(entry);
  while (undo.canonicalUndo.length > MAX_CANONICAL_UNDO) undo.canonicalUndo.shift();
  undo.canonicalUndoIndex = undo.canonicalUndo.length - 1;
}

// Drops every redo entry, then appends.
function cutAndPush(undo, oldBody, entry) {
  if (undo.canonicalUndoIndex === -1) {
    undo.canonicalUndo = [oldBody];
    undo.canonicalUndoIndex = 0;
  }
  undo.canonicalUndo.length = undo.canonicalUndoIndex + 1;
  pushCanonicalUndo(undo, entry);
}

function direction(inputType) {
  if (inputType === 'historyUndo') return -1;
  if (inputType === 'historyRedo') return 1;
  return 0;
}

// The next canonical body for the editor's value `shown`, given the body
// before the input and the input's type; updates the list.
export function canonicalInput(undo, oldBody, shown, inputType) {
  const pending = undo.pendingCanonicalEdit;
  undo.pendingCanonicalEdit = null;
  if (pending && pending.before === oldBody && tsDisplay(pending.after) === shown) {
    cutAndPush(undo, oldBody, pending.after);
    return pending.after;
  }
  if (undo.canonicalUndoIndex === -1) {
    undo.canonicalUndo = [oldBody];
    undo.canonicalUndoIndex = 0;
  }
  const step = direction(inputType);
  if (step !== 0) {
    // One native step may pass several kept bodies (a composition's
    // intermediate states), so walk on to the first one that matches.
    for (let i = undo.canonicalUndoIndex + step; i >= 0 && i < undo.canonicalUndo.length; i += step) {
      if (tsDisplay(undo.canonicalUndo[i]) === shown) {
        undo.canonicalUndoIndex = i;
        return undo.canonicalUndo[i];
      }
    }
  }
  // The displayed form of the body taken in last is the editor's previous
  // value; keeping it spares a conversion of the whole body on every key.
  const oldShown = undo.lastBody === oldBody ? undo.lastShown : tsDisplay(oldBody);
  const next = tsAcceptInput(oldBody, shown, oldShown);
  undo.lastBody = next;
  undo.lastShown = tsDisplay(shown);
  if (next !== oldBody) cutAndPush(undo, oldBody, next);
  return next;
}
