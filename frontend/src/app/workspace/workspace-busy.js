// The page side of the workspace-operation lock: while one operation runs the
// editor is read-only and the library, settings and review-option controls
// are disabled, then each gets back the state it had.

import { byId, elementIds } from '../common/dom.js';

const BUSY_REGIONS = elementIds("preferencesDialog", "reviewOptionsDialog");
const LIBRARY_PANEL_ID = 'libraryPanel';
// Disabled while busy and enabled afterwards, whatever they were before.
const ALWAYS_TOGGLED = [
  'btnNew', 'btnOpen', 'btnSample', 'formatBold', 'formatItalic', 'formatHeading', 'formatList', 'btnClearData',
  'libraryNew', 'libraryBackup', 'libraryRestore', 'libraryPick', 'restoreConfirm', 'restoreCancel',
  'restoreConflict', 'restoreSettings', 'btnImportSettings', 'settingsPick',
];

let remembered = [];

function regions() {
  const list = BUSY_REGIONS.map((id) => byId(id));
  const library = document.getElementById(LIBRARY_PANEL_ID);
  if (library) list.push(library);
  return list.filter(Boolean);
}

export function setWorkspaceBusy(busy) {
  if (busy) {
    remembered = [];
    for (const region of regions()) {
      for (const control of region.querySelectorAll('input, select, textarea, button')) {
        if (control.hasAttribute('data-close')) continue;
        remembered.push([control, control.disabled]);
        control.disabled = true;
      }
    }
  } else {
    for (const [control, disabled] of remembered) control.disabled = disabled;
    remembered = [];
  }
  byId("editor").readOnly = busy;
  byId("docTitle").disabled = busy;
  const library = document.getElementById(LIBRARY_PANEL_ID);
  if (library) library.setAttribute('aria-busy', String(busy));
  for (const id of ALWAYS_TOGGLED) {
    const control = document.getElementById(id);
    if (control) control.disabled = busy;
  }
}
