// What the desk panel shows, worked out from a snapshot of its host: pure
// functions over plain records, so they run under Node.

export const TABS = Object.freeze(['notes', 'cuts', 'checkpoints', 'alternative']);

export const DESK_TEXTS = Object.freeze({
  untitledArticle: 'Untitled article',
  untitled: 'Untitled',
  privateStorage: 'Private session — working material is temporary.',
  savedStorage: 'Writing and working material saved.',
  autosaveOff: 'Autosave off — use Save to retain writing and working material.',
  unsavedStorage: 'Working material has unsaved changes.',
  selectedPrefix: 'Selected passage: ',
  noSelection: 'No passage selected. Close this panel and select prose to attach a note, save a cut or try an alternative.',
  finishFirst: 'Finish the current operation first.',
  saveBeforeRetarget: 'Save the alternative before retargeting it.',
  unfinishedBeforeRestore: 'Save or discard the unfinished fields before restoring a checkpoint.',
  actionFailed: 'That change could not be completed. Your working material is retained.',
  writeNote: 'Write a note before saving it.',
  nameCheckpoint: 'Name this checkpoint so you can find it later.',
  closeExperiment: 'Close this experiment without saving your latest alternative edits?',
  discardNote: 'Discard the unfinished note and edit this note instead?',
  discardReason: 'Discard the unfinished reason and edit this annotation instead?',
  finishBeforeClosing: 'Finish the current operation before closing.',
  keptInCopy: 'Your change is kept in this working copy. Save or discard the other unfinished fields before closing.',
  closeQuestion: 'Close without saving the unfinished fields in this panel? Your saved working material is kept.',
  noNotes: 'Keep a thought here without interrupting the draft.',
  noPreserves: 'Mark a selected passage whose wording, emphasis or qualification matters.',
  noKeeps: 'No occurrence-specific Keep decisions.',
  noCutsMatch: 'No saved cuts match this search.',
  noCuts: 'Select a passage in your article, then choose Save this cut.',
  noCheckpoints: 'Save a named version before a substantial revision.',
  checkpointHelpPrivate: 'Checkpoints stay in memory during this private session. Export a working copy to keep them.',
  checkpointHelp: 'A checkpoint includes the draft and its private working material. It becomes durable when the article is saved. Restoring first saves your current version.',
  temporaryCheckpoint: 'Temporary checkpoint — private session',
  savedCheckpoint: 'Saved checkpoint',
  unsavedCheckpoint: 'Unsaved checkpoint',
  restorePrivate: 'Keep temporary copy and restore',
  restoreSaving: 'Save current version and restore',
  applied: 'Applied to the manuscript. The original and your replacement remain here until you close this experiment.',
  stale: 'The manuscript has changed. Your alternative is retained; select a target and retarget before applying.',
  draft: 'Ordinary article exports contain the manuscript. This alternative stays private until you apply it.',
  wholeArticle: 'Whole-article note',
  detached: 'Detached passage — select its new location to reattach.',
  attached: 'Attached passage',
  emptyPassage: '(Empty passage)',
  emptyInsertion: '(Empty insertion context)',
});

export const hasSelection = (snapshot) => snapshot.selection.to > snapshot.selection.from;

export function storageLine(snapshot) {
  if (snapshot.blocked) return snapshot.blocked;
  if (snapshot.privateSession) return DESK_TEXTS.privateStorage;
  if (snapshot.saved) return DESK_TEXTS.savedStorage;
  if (snapshot.autosave === false) return DESK_TEXTS.autosaveOff;
  return DESK_TEXTS.unsavedStorage;
}

// The passage is read from the body the selection was taken on, so a stale
// selection still shows what the writer chose.
export function selectionLine(snapshot) {
  if (!hasSelection(snapshot)) return DESK_TEXTS.noSelection;
  const { selection } = snapshot;
  const body = typeof selection.baseBody === 'string' ? selection.baseBody : snapshot.article.body;
  return DESK_TEXTS.selectedPrefix + body.slice(selection.from, selection.to);
}

export function titleLine(article) {
  return article && article.title ? article.title : DESK_TEXTS.untitledArticle;
}

// Context on either side of a passage, as one text.
export const joinedContext = (before, text, after) => `${before || ''}${text || ''}${after || ''}`;

export const excerptText = (text) => (text ? text : DESK_TEXTS.emptyPassage);

// A cut is listed when the term (trimmed, lower case) is empty or found in
// its passage or its source title, whatever their case.
export function cutListed(cut, search) {
  const term = String(search || '').trim().toLowerCase();
  if (!term) return true;
  return `${cut.text || ''} ${cut.sourceTitle || ''}`.toLowerCase().includes(term);
}

export function checkpointState(snapshot, checkpoint) {
  if (snapshot.privateSession) return DESK_TEXTS.temporaryCheckpoint;
  const saved = Array.isArray(snapshot.checkpointSavedIds) && snapshot.checkpointSavedIds.includes(checkpoint.id);
  return saved ? DESK_TEXTS.savedCheckpoint : DESK_TEXTS.unsavedCheckpoint;
}

export function alternativeState(alternative, stale) {
  if (alternative.status === 'applied') return DESK_TEXTS.applied;
  return stale ? DESK_TEXTS.stale : DESK_TEXTS.draft;
}

// A paragraph boundary: a line break, spaces and tabs, another line break.
const BOUNDARY = /(?:\r\n|\r|\n)[ \t]*(?:\r\n|\r|\n)/y;

function boundaryAt(text, at) {
  BOUNDARY.lastIndex = at;
  return BOUNDARY.test(text) ? BOUNDARY.lastIndex : -1;
}

// The paragraph of `body` that holds [from, to): it starts after the last
// boundary ending at or before `from` and ends where the first boundary
// starting at or after `to` begins; a boundary overlapping the passage
// counts for neither. Every line break is tried as a boundary's start, since
// boundaries may overlap one another ("\n\n\n").
export function paragraphRange(body, from, to) {
  let start = 0;
  let end = body.length;
  for (let at = 0; at < body.length; at += 1) {
    const unit = body.charCodeAt(at);
    if (unit !== 10 && unit !== 13) continue;
    // The LF of a CR LF is not a break of its own.
    if (unit === 10 && at > 0 && body.charCodeAt(at - 1) === 13) continue;
    const stop = boundaryAt(body, at);
    if (stop === -1) continue;
    if (stop <= from) start = Math.max(start, stop);
    else if (at >= to) {
      end = at;
      break;
    }
  }
  return { start, end };
}

// The original paragraph around the alternative's passage and the same
// paragraph with the replacement in its place.
export function paragraphContext(alternative) {
  const { baseBody, from, to, replacement } = alternative;
  const { start, end } = paragraphRange(baseBody, from, to);
  return {
    paragraph: baseBody.slice(start, end),
    preview: baseBody.slice(start, from) + (replacement || '') + baseBody.slice(to, end),
  };
}
