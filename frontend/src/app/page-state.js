// The page variables that every part of the application script reads and
// writes. One shared object, so modules see each other's changes.

import { ADAPTER_GLOBAL } from '../shell/adapter.js';

export const page = {
  state: null, // the open article record
  prefs: {}, // presentation preferences with the open article's review settings
  previewOpen: false, // the Read view shows
  composing: false, // an input method is composing
  transitioning: false, // a workspace operation runs
  closePending: false, // the close handshake runs
  initializing: true, // start-up has not finished
  libraryReady: false, // the host's library is loaded and writable
};

// The host's adapter object, or null as a plain web page.
export function shell() {
  return globalThis[ADAPTER_GLOBAL] || null;
}
