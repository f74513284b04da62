// The page variables that every part of the application script reads and
// writes. One shared object, so modules see each other's changes.

import { ADAPTER_GLOBAL } from '../../shell/adapter.js';
import { defaultPrefs } from './preferences.js';

export const page = {
  state: null, // the open article record (set through article-state.js)
  prefs: defaultPrefs(), // presentation preferences with the open article's review settings
  previewOpen: false, // the Read view shows
  composing: false, // an input method is composing
  transitioning: false, // a workspace operation runs
  closePending: false, // the close handshake runs
  initializing: true, // start-up has not finished
  startArticleLoaded: false, // start-up put the stored article (if any) into the editor
  libraryReady: false, // the host's library is loaded and writable
  loadFailed: false, // the library is unavailable and writes are blocked
  dirty: false, // the open article has changes that are not stored (set through article-state.js)
  clearing: false, // local data is being cleared
  localDataCleared: false, // local data was cleared and nothing written since
  importing: false, // a library backup is being restored
  articles: [], // the library as the page knows it, trash included (host)
  editorialSources: new Map(), // article id -> the record as loaded when its material failed
  savedCheckpoints: new Map(), // article id -> checkpoint ids of its last stored version
};

// The host's adapter object, or null as a plain web page.
export function shell() {
  return globalThis[ADAPTER_GLOBAL] || null;
}
