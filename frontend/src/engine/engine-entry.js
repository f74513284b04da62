// Publishes the engine as the page global QuorvelEngine. The same bundle runs
// on the page and, unchanged, inside the analysis worker.
import { analyze } from './analyze.js';
import { MODES, getMode } from './config.js';
import { ENGINE_VERSION, CONFIG_VERSION } from './version.js';

globalThis.QuorvelEngine = Object.freeze({
  // Analysis engine
  analyze,
  MODES,
  getMode,
  ENGINE_VERSION,
  CONFIG_VERSION,
});
