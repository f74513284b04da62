// Files in and out joined to the page: copy, export and print in the More
// menu; the library backup and its restore choices in the article panel;
// the settings file in the Settings dialog's Library section; the working
// copy in the More menu and the library banner.

import { parseWellFormedJson } from '../../article/utf16.js';
import { isPanelOpen, onPanelClose } from '../common/dialogs.js';
import { byId, isRendered } from '../common/dom.js';
import { page, shell } from '../common/page-state.js';
import { banner, persistence } from '../persist/page-persistence.js';
import { runAnalysis } from '../review/analysis.js';
import { applyPrefs } from '../settings/settings-controls.js';
import { setView } from '../views/views.js';
import { libraryOps } from '../workspace/library-entry.js';
import { renderLibrary } from '../workspace/library-panel.js';
import { loadDocIntoUI } from '../workspace/load-doc.js';
import { confirmReplace } from '../workspace/more-actions.js';
import { leaveArticle } from '../workspace/workspace-entry.js';
import { wireArticleExports } from './article-exports.js';
import { offerDownload, readText } from '../common/downloads.js';
import { createLibraryBackupRestore } from './library-backup-restore.js';
import { restoreState } from '../common/restore-state.js';
import { exportSettings, importSettingsFile } from './settings-transfer.js';
import { createWorkingCopyFiles } from './working-copy-file.js';

const WORKSPACE_DIALOG = 'workspaceDialog';
const WORKING_COPY_RELEASE_MS = 1000;

const busy = () => page.transitioning || page.closePending;
const notice = (text) => {
  byId("copyNote").textContent = text;
};
const saveFile = (name, text) => shell().saveFile(name, text);
const operation = (body) => libraryOps.operation(body);
const articlePanelShown = () => isPanelOpen(WORKSPACE_DIALOG) && isRendered(byId("libraryPanel"));

const backups = createLibraryBackupRestore({
  page,
  persistence,
  state: restoreState,
  leaveArticle,
  operation,
  saveFile,
  readText,
  parse: parseWellFormedJson,
  view: {
    importStatus(text) {
      byId("importStatus").textContent = text;
    },
    importBusy(on) {
      byId("importStatus").setAttribute('aria-busy', String(on));
    },
    listStatus(text) {
      byId("libraryStatus").textContent = text;
    },
    showChoices(summary) {
      byId("restoreSummary").textContent = summary;
      byId("restoreChoices").hidden = false;
    },
    hideChoices() {
      byId("restoreChoices").hidden = true;
    },
    choices: () => ({
      conflict: byId("restoreConflict").value === 'skip' ? 'skip' : 'copy',
      settings: byId("restoreSettings").checked,
    }),
    focusConflict() {
      if (articlePanelShown()) byId("restoreConflict").focus();
    },
    focusRestore() {
      byId("libraryRestore").focus();
    },
    focusStatus() {
      if (isPanelOpen(WORKSPACE_DIALOG)) byId("importStatus").focus();
    },
    renderLibrary,
    applyPrefs,
    setView,
  },
});

const workingCopies = createWorkingCopyFiles({
  page,
  persistence,
  host: () => shell() !== null,
  saveFile,
  download: (text, name) => offerDownload(text, name, 'application/json', WORKING_COPY_RELEASE_MS),
  readText,
  parse: parseWellFormedJson,
  operation,
  leaveArticle,
  loadDocIntoUI,
  confirmReplace,
  view: { notice, setView, runAnalysis, renderLibrary },
});

// A hidden file input: its first file goes to `take`; the input is emptied
// at once, so choosing the same file again still counts as a choice.
function onPicked(id, take) {
  const input = byId(id);
  input.addEventListener('change', () => {
    const file = input.files && input.files[0];
    take(file || null);
    input.value = '';
  });
}

function openPicker(id) {
  if (busy()) return;
  byId(id).click();
}

export const exportWorkingCopy = () => workingCopies.exportWorkingCopy();
export const importWorkingCopy = () => openPicker("workingCopyPick");

export function wireFiles() {
  wireArticleExports();

  byId("libraryBackup").addEventListener('click', () => backups.backUp());
  byId("libraryRestore").addEventListener('click', () => openPicker("libraryPick"));
  onPicked("libraryPick", (file) => backups.chooseFile(file));
  byId("restoreConfirm").addEventListener('click', () => backups.restore());
  byId("restoreCancel").addEventListener('click', () => backups.cancel());
  onPanelClose(WORKSPACE_DIALOG, () => backups.articlesClosed());

  byId("btnExportSettings").addEventListener('click', () => exportSettings());
  byId("btnImportSettings").addEventListener('click', () => openPicker("settingsPick"));
  onPicked("settingsPick", (file) => importSettingsFile(file));

  banner.exportButton().addEventListener('click', exportWorkingCopy);
  onPicked("workingCopyPick", (file) => workingCopies.importFile(file));
}
