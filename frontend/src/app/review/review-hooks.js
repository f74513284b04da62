// The review steps that the highlighting, outline, details, findings and
// note-action code add to every render and failure. Each is filled in with
// `provideReviewHooks`; until then a render shows the notes and the backdrop.
const hooks = {
  prepareNotes() {}, // dismissal keys and the migration of legacy keys into keeps
  renderOutline() {}, // outline and section lengths
  renderMetrics() {}, // grade, counts and details
  renderFindings() {}, // the findings list, when it is open
  announce() {}, // restart the screen-reader summary
  clearReview() {}, // a failed review: empty grade, counts, outline and findings
  updateWordCount() {},
  loadedText() {}, // (text): an article was put into the editor; its word count until the first render
  scrollToOffset() {},
  stepIssue() {}, // (direction): the next (+1) or previous (-1) note, in the Review view
  outlineBusy() {},
  resetFindingsPage() {}, // the findings list starts again at its first page
  noteAction() {}, // (name, note, result): apply, show, allowWord, alternative, keep, ignoreRule
  syncCategoryFilter() {}, // (category): keep the review options' filter select in step
};

export function provideReviewHooks(impl) {
  Object.assign(hooks, impl);
}

export const reviewHooks = hooks;
