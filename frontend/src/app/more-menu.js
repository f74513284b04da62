// The More menu: each of its controls and the feature that answers it. Each
// control wires on its own, so one missing from the page is named at
// start-up and the others still work.

import { byId } from './common/dom.js';
import { closeMoreMenu } from './common/disclosures.js';
import { deskOffered, onOpenDesk } from './desk/desk-host.js';
import { formatMarkdown } from './editor/formatting.js';
import { copyArticle, exportAs, printArticle } from './files/article-exports.js';
import { exportWorkingCopy, importWorkingCopy } from './files/files-entry.js';
import { openSettings } from './settings-sections.js';
import { onExportHeadline, saveWorkingCopyNow } from './settings/settings-controls.js';
import { startupStep } from './startup/startup-entry.js';
import { openOutline } from './workspace/library-entry.js';
import { onNew, onOpen, onSample } from './workspace/more-actions.js';

// These actions close the menu first.
const closing = (action) => () => {
  closeMoreMenu();
  action();
};

function exporting(extension) {
  return () => {
    byId("dlMenu").open = false;
    closeMoreMenu();
    exportAs(extension);
  };
}

// Control id → what it does: `click` or `change` handlers, and `shown` when
// the control shows only if its feature is offered.
const MORE_MENU = {
  saveWorkingCopy: { click: saveWorkingCopyNow },
  openOutline: { click: openOutline },
  openEditorial: { click: onOpenDesk, shown: deskOffered },
  formatBold: { click: () => formatMarkdown('bold') },
  formatItalic: { click: () => formatMarkdown('italic') },
  formatHeading: { click: () => formatMarkdown('heading') },
  formatList: { click: () => formatMarkdown('list') },
  optHeader: { change: onExportHeadline },
  btnDownload: { click: exporting('md') },
  btnDownloadTxt: { click: exporting('txt') },
  exportWorkingCopy: { click: exportWorkingCopy },
  btnCopy: { click: closing(copyArticle) },
  btnPrint: { click: closing(printArticle) },
  btnNew: { click: closing(onNew) },
  btnOpen: { click: closing(onOpen) },
  importWorkingCopy: { click: importWorkingCopy },
  openPreferences: { click: openSettings },
  btnSample: { click: closing(onSample) },
};

function wireControl(id, { click, change, shown }) {
  const control = byId(id);
  if (shown && !shown()) {
    control.hidden = true;
    return;
  }
  if (click) control.addEventListener('click', click);
  if (change) control.addEventListener('change', change);
}

// A click anywhere outside the open menu closes it.
function closeMenuOutside(event) {
  const menu = byId("moreMenu");
  if (menu.open && !menu.contains(event.target)) closeMoreMenu();
}

export function wireMoreMenu() {
  for (const [id, control] of Object.entries(MORE_MENU)) startupStep(() => wireControl(id, control));
  document.addEventListener('click', closeMenuOutside);
}
