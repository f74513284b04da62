// The application script's entry: the one module that runs anything. It wires
// every control once the whole document has been parsed, so the adapter
// script (last in the page) has defined `__QUORVEL_SHELL__` by then.

import { wireDesk, writeAlternative } from './desk/desk-host.js';
import { wireDialogs } from './common/dialogs.js';
import { undoableEdit, wireEditor } from './editor/editor-input.js';
import { wireFormatting } from './editor/formatting.js';
import { wireFiles } from './files/files-entry.js';
import { wireOpeners } from './openers.js';
import { wireUpdates } from './page-updates.js';
import { startPersistence, startupStep, tellFailedSteps, wirePersistence } from './startup/startup-entry.js';
import { startWorker } from './review/analysis.js';
import { wireCardClearance } from './review/card-clearance.js';
import { wireFindBar } from './find/find-bar.js';
import { wireFindings } from './review/findings.js';
import { wireInspector } from './review/inspector.js';
import { selectIssue, wireNavigation } from './review/navigation.js';
import { noteAction, wireNoteActions } from './review/note-actions.js';
import { showCheckerNotice } from './settings/checker-about.js';
import { wireSettingsSections } from './settings-sections.js';
import { wireShortcuts } from './shortcuts.js';
import { wireViews } from './views/views.js';
import { wireWorkspace } from './workspace/workspace-entry.js';
import { wireLibrary } from './workspace/library-entry.js';
import { wireMoreActions } from './workspace/more-actions.js';
import { wireMoreMenu } from './more-menu.js';

// In order; each step wires one part of the page. Later parts of the page
// add their own steps here. The keyboard shortcuts come first, so that no
// control failing to wire can take them away, and then who reacts to the
// page's updates; a step that fails stops no other, and the start-up names
// the control it missed.
const WIRING = [
  wireShortcuts, wireUpdates,
  wireDialogs, wireSettingsSections, wireOpeners, wireEditor, wireFormatting, wireViews, wireCardClearance, wireFindBar,
  // The note view's buttons and the findings rows act through code that
  // renders the note view itself, so it is handed in here; the note actions
  // get the editor's undoable edit and the desk's alternative, which sit
  // above the review.
  () => wireInspector(noteAction), () => wireFindings(selectIssue), wireNavigation,
  () => wireNoteActions({ edit: undoableEdit, alternative: writeAlternative }),
  startWorker, wirePersistence, wireWorkspace, wireLibrary, wireMoreActions, wireFiles,
  // The writing desk's panel, then the More menu's controls, each to the
  // feature that answers it.
  wireDesk, wireMoreMenu,
  // Settings, About: the offline checker and its notice.
  showCheckerNotice,
];

// Start-up proper: the stored article and preferences, the first analysis.
// It tells what failed to wire once it has put the article in place; when
// it cannot start at all, that is told here.
function startUp() {
  if (!startupStep(startPersistence)) tellFailedSteps();
}

export function startPage() {
  for (const wire of WIRING) startupStep(wire);
  startUp();
}

if (document.readyState === 'loading') {
  document.addEventListener('DOMContentLoaded', startPage, { once: true });
} else {
  startPage();
}
