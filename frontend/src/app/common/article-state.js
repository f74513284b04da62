// The one owner of the open article's page state: which article is open and
// whether it has changes that are not stored change only through these
// actions. A part built over its own page variables (as its tests build it)
// hands them in; every other part acts on the shared ones.
import { page as sharedPage } from './page-state.js';

// Put another article record into the page; what the editor shows follows
// from the caller's load.
export function openArticle(article, page = sharedPage) {
  page.state = article;
}

// The open article has changes the store has not kept.
export function markEdited(page = sharedPage) {
  page.dirty = true;
}

// The store kept the open article, or its changes were given up.
export function markSaved(page = sharedPage) {
  page.dirty = false;
}
