// The review's shared variables: the revision and pass state of the analysis
// scheduling and the inspector's choice of reviewer, note and filter. Kept
// apart from the code that acts on them, so every review module can read them
// without importing the scheduling or the note view.

export const analysis = {
  currentRev: 0,
  lastWorkerRev: 0,
  analysisFailureRev: -1,
  proofreadingRequestRev: -1,
  lastAnalysis: null,
  worker: null,
  workerOK: false,
  debounceTimer: null,
};

export const inspector = {
  reviewer: 'clarity',
  // The shown note, a position marker ({ from } only) or null.
  activeNote: null,
  selectedIssue: -1,
  activeCatFilter: 'all',
  // The result the note view was built from; its controls act only while
  // it is still the rendered and current one.
  shownResult: null,
};

// Whether a note action built from `result` may still act: it is the
// rendered result and no edit or pass came since.
export const isCurrentResult = (result) => !!result && result === analysis.lastAnalysis && result.textRevision === analysis.currentRev;

// The shown list of the rendered result, empty when there is none.
export function currentNotes() {
  return analysis.lastAnalysis && analysis.lastAnalysis._uiList ? analysis.lastAnalysis._uiList : [];
}
