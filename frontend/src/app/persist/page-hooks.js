// Operations of the views, the editor, the review and the article list that
// start-up, workspace memory and the Settings controls call. Each part fills
// its own with `providePageHooks`; until then the fallbacks below keep the
// editor and the title usable and do nothing else.

import { byId } from '../dom.js';
import { page } from '../page-state.js';

const hooks = {
  // Editor (6.103): put an article into the editor, restarting its undo list.
  loadIntoEditor(article) {
    page.state = article;
    byId("editor").value = article.body.replace(/\r\n?/g, '\n');
    byId("docTitle").value = article.title;
  },
  syncScroll() {},
  updateSampleVisibility() {},
  // Views (6.102).
  setReview(view) {
    page.prefs.review = view;
    document.body.dataset.review = view;
  },
  openReading() {},
  readingAnchor: () => byId("editor").selectionStart || 0,
  scrollReadingTo() {},
  renderReading() {},
  // Review (8.101, 8.102, 8.105).
  runAnalysis() {},
  scheduleAnalysis() {},
  reviewer: () => 'clarity',
  setReviewer() {},
  currentNoteFrom: () => null,
  setNoteMarker() {},
  renderIgnoredRules() {},
  // Article list (7.103).
  renderLibrary() {},
};

export function providePageHooks(impl) {
  Object.assign(hooks, impl);
}

export const pageHooks = hooks;
