// The application script's entry: the one module that runs anything. It wires
// every control once the whole document has been parsed, so the adapter
// script (last in the page) has defined `__QUORVEL_SHELL__` by then.

import { wireDialogs } from './dialogs.js';
import { wireEditor } from './editor/editor-input.js';
import { wireOpeners } from './openers.js';
import { page } from './page-state.js';
import { runAnalysis, startWorker } from './review/analysis.js';
import { wireInspector } from './review/inspector.js';
import { wireSettingsSections } from './settings-sections.js';
import { setReview, wireViews } from './views.js';

// In order; each step wires one part of the page. Later parts of the page
// add their own steps here.
const WIRING = [wireDialogs, wireSettingsSections, wireOpeners, wireEditor, wireViews, wireInspector, startWorker];

// Start-up proper (the stored article and preferences, the first analysis)
// joins here once persistence exists; until then the page is ready at once.
function startUp() {
  setReview(page.prefs.review === 'review' ? 'review' : 'write', false);
  page.initializing = false;
  runAnalysis();
}

export function startPage() {
  for (const wire of WIRING) wire();
  startUp();
}

if (document.readyState === 'loading') {
  document.addEventListener('DOMContentLoaded', startPage, { once: true });
} else {
  startPage();
}
