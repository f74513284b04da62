// Persistence joined to the rest of the page: the editor, views and review
// operations that start-up and workspace memory call, the controls this
// part wires, and the start itself.

import { byId } from '../dom.js';
import { syncScroll } from '../editor/backdrop.js';
import { runAnalysis, scheduleAnalysis } from '../review/analysis.js';
import { inspector } from '../review/inspector.js';
import { provideSaving } from '../saving-seam.js';
import { wireSettingsControls } from '../settings/settings-controls.js';
import { readingAnchor, renderReading, scrollReadingTo, setReview } from '../views.js';
import { providePageHooks } from './page-hooks.js';
import { init, wireStartup } from './startup.js';
import { rememberWorkspace, wireWorkspaceMemory } from './workspace-memory.js';

function connect() {
  providePageHooks({
    syncScroll,
    setReview,
    openReading: () => byId("viewPreview").click(),
    readingAnchor,
    scrollReadingTo,
    renderReading: () => renderReading(byId("readingPreview")),
    runAnalysis,
    scheduleAnalysis,
    reviewer: () => inspector.reviewer,
    setReviewer(reviewer) {
      inspector.reviewer = reviewer;
      const select = document.getElementById('reviewerSel');
      if (select) select.value = reviewer;
    },
    currentNoteFrom: () => (inspector.activeNote ? inspector.activeNote.from : null),
    setNoteMarker(from) {
      inspector.activeNote = typeof from === 'number' ? { from } : null;
    },
  });
  provideSaving({ rememberWorkspace });
}

export function wirePersistence() {
  connect();
  wireSettingsControls();
  wireWorkspaceMemory();
  wireStartup();
}

// Start-up proper; `page.initializing` ends inside it.
export function startPersistence() {
  return init();
}

