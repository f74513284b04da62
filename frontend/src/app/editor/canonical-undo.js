// The canonical undo list: whole canonical bodies (line endings as imported)
// in edit order, so the editor's native undo and redo can be followed back to
// the exact bytes, which the editor itself (line feeds only) cannot keep.
import { tsAcceptInput, tsDisplay } from '../../writer/text-state.js';

export const MAX_CANONICAL_UNDO = 200;

// list, index (-1 before the list starts) and the page edit announced last.
export function createCanonicalUndo(body) {
  return typeof body === 'string'
    ? { list: [body], index: 0, pending: null }
    : { list: [], index: -1, pending: null };
}

export function pushCanonicalUndo(undo, entry) {
  undo.list.push(entry);
  while (undo.list.length > MAX_CANONICAL_UNDO) undo.list.shift();
  undo.index = undo.list.length - 1;
}

// Drops every redo entry, then appends.
function cutAndPush(undo, oldBody, entry) {
  if (undo.index === -1) {
    undo.list = [oldBody];
    undo.index = 0;
  }
  undo.list.length = undo.index + 1;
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
  const pending = undo.pending;
  undo.pending = null;
  if (pending && pending.before === oldBody && tsDisplay(pending.after) === shown) {
    cutAndPush(undo, oldBody, pending.after);
    return pending.after;
  }
  if (undo.index === -1) {
    undo.list = [oldBody];
    undo.index = 0;
  }
  const step = direction(inputType);
  if (step !== 0) {
    // One native step may pass several kept bodies (a composition's
    // intermediate states), so walk on to the first one that matches.
    for (let i = undo.index + step; i >= 0 && i < undo.list.length; i += step) {
      if (tsDisplay(undo.list[i]) === shown) {
        undo.index = i;
        return undo.list[i];
      }
    }
  }
  const next = tsAcceptInput(oldBody, shown);
  if (next !== oldBody) cutAndPush(undo, oldBody, next);
  return next;
}
