// Clearing local data, the private session and the close handshake joined to
// the page: the Settings controls, the confirmation inside the Settings
// dialog, `QuorvelWorkspace` for the adapter and the unload guard.

import { reportError, reportWarning } from '../common/page-errors.js';
import { chooseLeave, guardPanelClose, isPanelOpen } from '../common/dialogs.js';
import { byId } from '../common/dom.js';
import { raiseRestoreRevision } from '../common/restore-state.js';
import { freshDoc } from '../persist/articles.js';
import { editorialDesk } from '../common/desk-state.js';
import { persistence } from '../persist/page-persistence.js';
import { page, shell } from '../common/page-state.js';
import { openArticle } from '../common/article-state.js';
import { rememberWorkspace } from './workspace-memory.js';
import { runAnalysis } from '../review/analysis.js';
import { createClearData } from './clear-data.js';
import { createPrepareClose } from './close-handshake.js';
import { createLeave, createLeaveArticle } from './leave-article.js';
import { renderLibrary } from './library-panel.js';
import { showLocation } from './save-location.js';
import { loadDocIntoUI } from './load-doc.js';
import { createPrivateSwitch } from './private-session.js';
import { setWorkspaceBusy } from './workspace-busy.js';

export const WORKSPACE_GLOBAL = 'QuorvelWorkspace';
const SETTINGS_DIALOG = 'preferencesDialog';

const notice = (text) => {
  byId("copyNote").textContent = text;
};

// The Clear-data confirmation replaces the Settings dialog's contents, so one
// modal dialog stays open and keeps the confirmation's controls.
let clearConfirmationOpen = false;

function showClearConfirmation() {
  if (page.transitioning || page.clearing || page.closePending || clearConfirmationOpen) return;
  clearConfirmationOpen = true;
  const dialog = byId("preferencesDialog");
  byId("settingsControls").hidden = true;
  dialog.setAttribute('aria-labelledby', 'clearConfirmHeading');
  dialog.setAttribute('aria-describedby', 'clearConfirmMessage');
  byId("clearConfirmDialog").hidden = false;
  byId("clearCancel").focus();
}

function closeClearConfirmation() {
  clearConfirmationOpen = false;
  const dialog = byId("preferencesDialog");
  byId("clearConfirmDialog").hidden = true;
  byId("settingsControls").hidden = false;
  dialog.setAttribute('aria-labelledby', 'preferencesHeading');
  dialog.setAttribute('aria-describedby', 'preferencesIntro');
  if (isPanelOpen(SETTINGS_DIALOG)) byId("btnClearData").focus();
  else byId("viewWrite").focus();
}

const confirmation = { isOpen: () => clearConfirmationOpen, close: closeClearConfirmation };

const clearStatus = {
  show(text, busy) {
    const line = byId("clearStatus");
    line.textContent = text;
    this.busy(busy);
    // The start takes the focus, so the outcome is read out where it appears.
    if (busy && isPanelOpen(SETTINGS_DIALOG)) line.focus();
  },
  busy(on) {
    byId("clearStatus").setAttribute('aria-busy', String(on === true));
  },
};

function startFresh() {
  page.articles = [];
  renderLibrary();
  // The writer's profile carries over to the fresh article.
  openArticle(freshDoc(page.prefs.activeProfile || 'clear'));
  loadDocIntoUI();
  runAnalysis();
}

// The cleared folder is no longer the library: the next save goes where the
// host resolves it now, and its answer to a retry names that folder.
async function showLibraryLocation() {
  const adapter = shell();
  if (!adapter) return;
  let location = null;
  try {
    const answer = await adapter.retryLibrary();
    if (answer && typeof answer.location === 'string') location = answer.location;
  } catch (error) {
    // Not known: the line says where without naming a folder.
    reportWarning('clearing local data: asking for the library folder', error);
  }
  showLocation(location);
}

function resetProofreader() {
  const proofreader = globalThis.QuorvelProofreader;
  if (proofreader && typeof proofreader.reset === 'function') proofreader.reset();
}

const leaveDeps = { page, persistence, chooseLeave, notice, rememberWorkspace, desk: editorialDesk };
export const leaveArticle = createLeaveArticle(leaveDeps);

export const prepareClose = createPrepareClose({
  page,
  persistence,
  host: () => shell() !== null,
  leave: createLeave(leaveDeps),
  chooseLeave,
  notice,
  confirmation,
  delay: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
});

// The adapter keeps the window open when the handshake throws and says
// nothing, so the cause is reported on the way out.
async function prepareCloseReported() {
  try {
    return await prepareClose();
  } catch (error) {
    reportError('closing the window', error);
    throw error;
  }
}

const clearAllLocalData = createClearData({
  page,
  persistence,
  setWorkspaceBusy,
  status: clearStatus,
  confirmation,
  startFresh,
  resetProofreader,
  raiseRestoreRevision,
  showLibraryLocation,
});

const setPrivateSession = createPrivateSwitch({
  page,
  persistence,
  setWorkspaceBusy,
  showSwitch(on) {
    byId("optPrivate").checked = on;
  },
});

// Without the host, closing or reloading the tab is the only way out.
function onBeforeUnload(event) {
  if (!page.dirty || page.prefs.privateSession) return;
  persistence.store.save();
  if (!page.dirty) return;
  event.preventDefault();
  event.returnValue = '';
}

export function wireWorkspace() {
  byId("btnClearData").addEventListener('click', showClearConfirmation);
  byId("clearCancel").addEventListener('click', closeClearConfirmation);
  byId("clearConfirm").addEventListener('click', () => clearAllLocalData());
  guardPanelClose(SETTINGS_DIALOG, () => {
    if (!clearConfirmationOpen) return false;
    closeClearConfirmation();
    return true;
  });
  byId("optPrivate").addEventListener('change', (event) => setPrivateSession(event.target.checked));
  window.addEventListener('beforeunload', onBeforeUnload);
  globalThis[WORKSPACE_GLOBAL] = Object.freeze({ prepareClose: prepareCloseReported });
}
