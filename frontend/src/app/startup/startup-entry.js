// Start-up joined to the page: the controls this part wires, workspace
// memory, and the start itself.

import { wireSettingsControls } from '../settings/settings-controls.js';
import { init, wireStartup } from './startup.js';
import { wireWorkspaceMemory } from '../workspace/workspace-memory.js';

// The start-up's isolated steps, which the page's wiring runs in too.
export { startupStep, tellFailedSteps } from './startup.js';

export function wirePersistence() {
  wireSettingsControls();
  wireWorkspaceMemory();
  wireStartup();
}

// Start-up proper; `page.initializing` ends inside it.
export function startPersistence() {
  return init();
}
