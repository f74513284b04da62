// The desk's changes to an article's working material that need no editor:
// pure functions over plain records, so they run under Node. The editor's
// part (cutting, inserting, applying) and the checkpoint restore are in
// desk-host.js.
import { edClone } from '../../article/editorial.js';
import { cutUtf16, lastUtf16, wellFormed } from '../../article/utf16.js';

export const DESK_HOST_TEXTS = Object.freeze({
  selectionChanged: 'The passage changed. Close the desk and select it again.',
  editChanged: 'The passage changed or composition is active. Select and preview it again.',
  editUnavailable: 'An undoable edit was unavailable. The manuscript is unchanged.',
  cutNotRemoved: 'Cut captured, but removal failed. The original passage remains.',
  freshInsertion: 'Close the desk and choose a fresh insertion point.',
  previewFirst: 'Preview an insertion first.',
  nameFirst: 'Name this checkpoint first.',
  saveBeforeRestore: 'The current version could not be saved. Restoration stopped; your draft is unchanged.',
  saveAfterRestore: 'Restored draft is unsaved. The saved pre-restore checkpoint is retained. Export the complete working copy.',
  privateRestored: 'Private checkpoint restored — temporary',
  stale: 'This experiment is stale. Select a passage and retarget it before applying.',
  failed: 'The operation could not complete. Your material is retained.',
});

const PREVIEW_UNITS = 240;
const RECORD_KINDS = Object.freeze(['notes', 'preserves', 'keeps']);

// Desk fields are another way in for text: a lone surrogate would make every
// later save of the article fail in the host.
const text = (value) => (typeof value === 'string' ? wellFormed(value) : '');

// A new record: a fresh id, the time twice, then its own fields.
export function newRecord(id, time, fields) {
  return { id, createdAt: time, updatedAt: time, ...fields };
}

// ctx: article, editorial (its working material), now (ISO text),
// record(fields) (a new record), selectedAnchor() (the remembered passage,
// or a failure with its message). Each answers true when the material
// changed, false when the action ends without a change.
const ACTIONS = {
  nextStep(payload, { editorial }) {
    editorial.nextStep = text(payload.text);
    return true;
  },
  // A known note gets the new text and keeps its anchor; otherwise a new
  // note goes on the selected passage or on the whole article.
  noteSave: (payload, ctx) => saveText(ctx, 'notes', 'text', payload,
    () => (payload.passage === true ? ctx.selectedAnchor() : null)),
  preserveSave: (payload, ctx) => saveText(ctx, 'preserves', 'reason', payload, () => ctx.selectedAnchor()),
  reattach(payload, ctx) {
    if (!RECORD_KINDS.includes(payload.kind)) return false;
    const record = ctx.editorial[payload.kind].find((r) => r.id === payload.id);
    if (!record) return false;
    record.anchor = ctx.selectedAnchor();
    record.updatedAt = ctx.now;
    return true;
  },
  noteDelete: remover('notes'),
  preserveDelete: remover('preserves'),
  cutDelete: remover('cuts'),
  checkpointDelete: remover('checkpoints'),
  keepDelete: remover('keeps'),
  checkpointSave(payload, ctx) {
    const name = text(payload.name).trim();
    if (!name) throw new Error(DESK_HOST_TEXTS.nameFirst);
    ctx.editorial.checkpoints.push(ctx.checkpoint(name));
    return true;
  },
  alternativeStart: chooseAlternative,
  alternativeRetarget: chooseAlternative,
  alternativeSave(payload, { editorial, now }) {
    if (!editorial.alternative) return false;
    editorial.alternative.replacement = text(payload.text);
    editorial.alternative.updatedAt = now;
    return true;
  },
  alternativeClose(payload, { editorial }) {
    editorial.alternative = null;
    return true;
  },
};

function saveText(ctx, kind, field, payload, anchor) {
  const record = ctx.editorial[kind].find((r) => r.id === payload.id);
  if (record) {
    record[field] = text(payload.text);
    record.updatedAt = ctx.now;
  } else {
    ctx.editorial[kind].push(ctx.record({ [field]: text(payload.text), anchor: anchor() }));
  }
  return true;
}

function remover(kind) {
  return (payload, { editorial }) => {
    editorial[kind] = editorial[kind].filter((record) => record.id !== payload.id);
    return true;
  };
}

// A new draft over the remembered passage; retargeting keeps the wording.
function chooseAlternative(payload, ctx, name) {
  const anchor = ctx.selectedAnchor();
  const current = ctx.editorial.alternative;
  const replacement = name === 'alternativeRetarget' && current ? current.replacement : '';
  ctx.editorial.alternative = ctx.record({
    articleId: ctx.article.id,
    baseTitle: ctx.article.title,
    baseBody: ctx.article.body,
    from: anchor.from,
    to: anchor.to,
    original: anchor.exactText,
    replacement,
    status: 'draft',
  });
  return true;
}

export const isMaterialAction = (name) => Object.prototype.hasOwnProperty.call(ACTIONS, name);

export function materialAction(name, payload, ctx) {
  return ACTIONS[name](payload, ctx, name);
}

// The notes and preserves whose attached passage overlaps the cut one, as
// the cut's captured annotations: notes first, each in stored order.
export function capturedAnnotations(editorial, anchor) {
  const overlaps = (a) => a && !a.detached && a.from < anchor.to && a.to > anchor.from;
  const captured = [];
  for (const note of editorial.notes) {
    if (overlaps(note.anchor)) captured.push({ kind: 'note', text: note.text, anchor: edClone(note.anchor) });
  }
  for (const preserve of editorial.preserves) {
    if (overlaps(preserve.anchor)) captured.push({ kind: 'preserve', text: preserve.reason, anchor: edClone(preserve.anchor) });
  }
  return captured;
}

export function cutFields(article, editorial, anchor) {
  return {
    text: anchor.exactText,
    sourceArticleId: article.id,
    sourceTitle: article.title,
    before: anchor.before,
    after: anchor.after,
    annotations: capturedAnnotations(editorial, anchor),
  };
}

// What inserting `cut` at `at` of `body` would look like: up to 240 code
// units on either side, without and with the cut between them.
export function insertionPreview(cut, articleId, body, at) {
  const before = lastUtf16(body.slice(0, at), PREVIEW_UNITS);
  const after = cutUtf16(body.slice(at), PREVIEW_UNITS);
  return {
    id: cut.id, articleId, baseBody: body, from: at, to: at,
    before: before + after,
    after: before + cut.text + after,
  };
}

// Whether a remembered selection still describes the open article.
export const selectionFresh = (selection, article) => Boolean(selection)
  && selection.articleId === article.id && selection.baseBody === article.body;
