// The library's operations joined to the page: the Articles dialog's
// openers and tabs, the article list's actions, and the operations that the
// More menu calls.

import { closePanel, isPanelOpen, onPanelClose, openPanel } from '../common/dialogs.js';
import { byId, isRendered } from '../common/dom.js';
import { page, shell } from '../common/page-state.js';
import { persistence } from '../persist/page-persistence.js';
import { TEXTS } from '../persist/persistence.js';
import { restoreWorkspace } from './workspace-restore.js';
import { runAnalysis } from '../review/analysis.js';
import { setView } from '../views/views.js';
import { createLibraryOps, LIBRARY_TEXTS } from './library-ops.js';
import { renderLibrary, showNavigation, wireLibraryPanel } from './library-panel.js';
import { loadDocIntoUI } from './load-doc.js';
import { leaveArticle } from './workspace-entry.js';
import { setWorkspaceBusy } from './workspace-busy.js';

const WORKSPACE_DIALOG = 'workspaceDialog';

function focusOpened() {
  const target = page.previewOpen ? byId("readingPreview") : byId("editor");
  target.focus({ preventScroll: true });
}

// The save state of an article just put into the page as it is stored.
function showOpenedState() {
  const problem = persistence.editorialProblem(page.state);
  if (problem) persistence.setSaveState(TEXTS.blocked + problem);
  else persistence.setSaveState(page.prefs.privateSession ? TEXTS.privateSession : TEXTS.saved);
}

const view = {
  setView,
  restoreWorkspace,
  runAnalysis,
  renderLibrary,
  closeArticles() {
    if (isPanelOpen(WORKSPACE_DIALOG)) closePanel("workspaceDialog");
  },
  focusOpened,
  focusTitle: () => byId("docTitle").focus(),
  focusTrashToggle() {
    const toggle = byId("libraryTrash");
    // It sits in the "Library options" disclosure, which may be closed.
    const options = toggle.closest('details');
    if (options) options.open = true;
    toggle.focus();
  },
  focusRow(id) {
    // The list was built again: the renamed row takes the place of the old.
    const rowButton = [...byId("libraryList").querySelectorAll('button[data-action="open"]')].find((b) => b.dataset.id === id);
    (rowButton || byId("librarySearch")).focus();
  },
  focused: () => document.activeElement,
  refocus(element) {
    const active = document.activeElement;
    const lost = active === null || active === document.body;
    if (lost && element && element !== document.body && isRendered(element)) element.focus();
  },
  libraryStatus(text) {
    byId("libraryStatus").textContent = text;
  },
  announce(text) {
    byId("srStatus").textContent = text;
  },
  notice(text) {
    byId("copyNote").textContent = text;
  },
  showTitle(text) {
    byId("docTitle").value = text;
  },
  askTitle: (current) => window.prompt(LIBRARY_TEXTS.titlePrompt, current),
  showOpenedState,
};

export const libraryOps = createLibraryOps({
  page,
  persistence,
  host: () => shell() !== null,
  leaveArticle,
  loadDocIntoUI,
  setWorkspaceBusy,
  view,
});

function openArticles() {
  showNavigation('articles');
  openPanel("workspaceDialog", page.libraryReady === true ? 'librarySearch' : 'navOutline');
}

export function openOutline() {
  showNavigation('outline');
  openPanel("workspaceDialog", "navOutline");
}

export function wireLibrary() {
  wireLibraryPanel({
    open: (id) => libraryOps.switchArticle(id),
    rename: (id) => libraryOps.renameArticle(id),
    trash: (id) => libraryOps.setTrashed(id, true),
    restore: (id) => libraryOps.setTrashed(id, false),
    create: () => libraryOps.newArticle(),
  });
  byId("openArticles").addEventListener('click', openArticles);
  onPanelClose(WORKSPACE_DIALOG, () => {
    byId("importStatus").textContent = '';
  });
}
