// Dialog management: the four panels open one at a time, modally, and give
// focus back to whatever opened them; the leave question opens over them.

import { byId, elementIds, isRendered } from './dom.js';
import { closeFirstOpenDisclosure, closeMoreMenu } from './disclosures.js';
import { leaveSaveHidden, leaveTexts } from './leave-texts.js';
import { page } from './page-state.js';

export const PANELS = elementIds("workspaceDialog", "preferencesDialog", "metricsDialog", "reviewOptionsDialog");
export const LEAVE_DIALOG = 'leaveDialog';

const panelOpeners = new Map(); // dialog id -> element focused when it opened
const closeGuards = new Map(); // dialog id -> () => true when it handled the close itself
const closeCleanups = new Map(); // dialog id -> functions run whenever it closes
const ownCloses = new Map(); // dialog id -> close() calls of ours whose event is still due
let leaveResolve = null;

// Lets another part keep a dialog open on close, e.g. a confirmation inside
// it that closes first. The guard answers true when it handled the close.
export function guardPanelClose(id, guard) {
  closeGuards.set(id, guard);
}

// Work to do each time a dialog closes through closePanel.
export function onPanelClose(id, cleanup) {
  const list = closeCleanups.get(id) || [];
  list.push(cleanup);
  closeCleanups.set(id, list);
}

function dialogById(id) {
  return document.getElementById(id);
}

function closeNow(dialog) {
  if (dialog.open) {
    ownCloses.set(dialog.id, (ownCloses.get(dialog.id) || 0) + 1);
    dialog.close();
  }
  dialog.hidden = true;
}

export function isPanelOpen(id) {
  const dialog = dialogById(id);
  return Boolean(dialog && (dialog.open || !dialog.hidden));
}

export function openPanel(id, focusId) {
  const dialog = dialogById(id);
  if (!dialog) return;
  // Asked again while open, the dialog keeps the opener it had.
  if (!(dialog.open && dialog.contains(document.activeElement))) panelOpeners.set(id, document.activeElement);
  closeMoreMenu();
  if (id !== LEAVE_DIALOG) {
    for (const other of PANELS) {
      if (other === id) continue;
      const el = dialogById(other);
      if (el && (el.open || !el.hidden)) {
        closeNow(el);
        panelOpeners.delete(other);
      }
    }
  }
  dialog.hidden = false;
  if (!dialog.open) dialog.showModal();
  if (focusId) {
    const target = document.getElementById(focusId);
    if (target) target.focus();
  }
}

function returnFocus(opener) {
  if (opener && opener !== document.body && isRendered(opener) && typeof opener.focus === 'function') {
    opener.focus();
    if (document.activeElement === opener) return;
  }
  if (!page.initializing) {
    const write = byId("viewWrite");
    if (write) write.focus();
  }
}

export function closePanel(id) {
  finishClose(id, false);
}

// `native`: the web view closed the dialog on its own; the guard still runs
// for its bookkeeping, but the dialog cannot stay open any more.
function finishClose(id, native) {
  const dialog = dialogById(id);
  if (!dialog) return;
  const guard = closeGuards.get(id);
  if (guard && guard() === true && !native) return;
  if (id === 'preferencesDialog') byId("clearStatus").textContent = '';
  for (const cleanup of closeCleanups.get(id) || []) cleanup();
  closeNow(dialog);
  const opener = panelOpeners.get(id);
  panelOpeners.delete(id);
  returnFocus(opener);
}

export function chooseLeave(message, variant) {
  if (leaveResolve) return Promise.resolve('keep');
  const texts = leaveTexts(variant);
  byId("leaveHeading").textContent = texts.heading;
  byId("leaveKeep").textContent = texts.keep;
  byId("leaveSave").textContent = texts.save;
  byId("leaveDiscard").textContent = texts.discard;
  byId("leaveMessage").textContent = message;
  byId("leaveSave").hidden = leaveSaveHidden(variant, page.prefs.privateSession, page.libraryReady);
  return new Promise((resolve) => {
    leaveResolve = resolve;
    openPanel("leaveDialog", "leaveKeep");
  });
}

export function finishLeave(choice) {
  const resolve = leaveResolve;
  if (!resolve) return;
  leaveResolve = null;
  closePanel("leaveDialog");
  resolve(choice);
}

export function leavePending() {
  return leaveResolve !== null;
}

// What Escape (or any cancel request) means for a dialog.
function cancelDialog(id) {
  if (id === LEAVE_DIALOG) finishLeave('keep');
  else closePanel(id);
}

function onDialogKeydown(event) {
  if (event.key !== 'Escape' || event.defaultPrevented || event.isComposing) return;
  // Handled here rather than through the native cancel: Chromium closes a
  // modal by itself after repeated Escape presses whose cancel was refused.
  event.preventDefault();
  // Only the dialog's own disclosures: a question over a panel answers the
  // key itself rather than closing something behind it.
  if (closeFirstOpenDisclosure(event.currentTarget)) return;
  cancelDialog(event.currentTarget.id);
}

function onDialogCancel(event) {
  event.preventDefault();
  cancelDialog(event.currentTarget.id);
}

// A close that did not come from us still has to be answered and booked:
// a leave question left pending would lock the workspace and the window.
function onDialogClose(event) {
  const dialog = event.currentTarget;
  const owed = ownCloses.get(dialog.id) || 0;
  if (owed > 0) {
    ownCloses.set(dialog.id, owed - 1);
    return;
  }
  if (dialog.id === LEAVE_DIALOG) {
    if (leaveResolve) finishLeave('keep');
    else dialog.hidden = true;
    return;
  }
  finishClose(dialog.id, true);
}

export function wireDialogs() {
  for (const id of [...PANELS, LEAVE_DIALOG]) {
    const dialog = dialogById(id);
    dialog.addEventListener('keydown', onDialogKeydown);
    dialog.addEventListener('cancel', onDialogCancel);
    dialog.addEventListener('close', onDialogClose);
  }
  for (const button of document.querySelectorAll('[data-close]')) {
    button.addEventListener('click', () => closePanel(button.getAttribute('data-close')));
  }
  byId("leaveKeep").addEventListener('click', () => finishLeave('keep'));
  byId("leaveSave").addEventListener('click', () => finishLeave('save'));
  byId("leaveDiscard").addEventListener('click', () => finishLeave('discard'));
}
