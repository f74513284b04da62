// The page record that persistence and the workspace read, for unit tests:
// a host library that is ready, nothing running, nothing unsaved. A test
// names only the fields its case is about.
import { freshDoc } from '../../frontend/src/app/persist/articles.js';
import { defaultPrefs } from '../../frontend/src/app/common/preferences.js';

export const stamp = (day) => `2026-01-${String(day).padStart(2, '0')}T10:00:00.000Z`;

// A stored article created on `day` of the test month, titled by its id.
export const storedArticle = (id, body, day, extra = {}) => ({ ...freshDoc('clear', stamp(day)), id, title: id, body, ...extra });

export function pageRecord(fields = {}) {
  return {
    state: freshDoc(),
    prefs: defaultPrefs(),
    articles: [],
    editorialSources: new Map(),
    savedCheckpoints: new Map(),
    dirty: false,
    libraryReady: true,
    loadFailed: false,
    initializing: false,
    transitioning: false,
    closePending: false,
    composing: false,
    ...fields,
  };
}
