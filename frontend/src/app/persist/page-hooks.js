// Operations of the views, the editor and the review that start-up,
// workspace memory and the Settings controls call. Each part fills
// its own with `providePageHooks`; until then the fallbacks below keep the
// editor and the title usable and do nothing else.

import { byId } from '../dom.js';
import { page } from '../page-state.js';

const hooks = {
  // Editor.
  syncScroll() {},
  // Views.
  setReview(view) {
    page.prefs.review = view;
    document.body.dataset.review = view;
  },
  openReading() {},
  readingAnchor: () => byId("editor").selectionStart || 0,
  scrollReadingTo() {},
  renderReading() {},
  // Review.
  runAnalysis() {},
  scheduleAnalysis() {},
  reviewer: () => 'clarity',
  setReviewer() {},
  currentNoteFrom: () => null,
  setNoteMarker() {},
};

export function providePageHooks(impl) {
  Object.assign(hooks, impl);
}

export const pageHooks = hooks;
