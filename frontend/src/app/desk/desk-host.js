// The page as the writing desk's host: it opens the desk on the writer's
// selection and puts it back afterwards, turns each named action of the
// panel into a change of the open article's working material, makes the
// desk's three text changes (a cut, an inserted cut, an applied alternative)
// single undoable edits of the editor, and restores checkpoints.
import {
  edAlternativeStale, edAnchor, edCheckpoint, edClone, edEmpty, edEnsure, edRestoreCheckpoint, edValidate,
} from '../../article/editorial.js';
import { splitsCharacter, wholeCharacters } from '../../engine/graphemes.js';
import { tsDisplay, tsDisplayOffset, tsSourceOffset } from '../../article/text-state.js';
import { closeMoreMenu } from '../common/disclosures.js';
import { reportError } from '../common/page-errors.js';
import { byId } from '../common/dom.js';
import { pageEngine } from '../common/engine.js';
import { editorElement, undoableEdit } from '../editor/editor-input.js';
import { page } from '../common/page-state.js';
import { newId } from '../persist/articles.js';
import { persistence } from '../persist/page-persistence.js';
import { runAnalysis } from '../review/analysis.js';
import { rerenderNotes } from '../review/inspector.js';
import { loadDocIntoUI } from '../workspace/load-doc.js';
import { setWorkspaceBusy } from '../workspace/workspace-busy.js';
import {
  DESK_HOST_TEXTS as TEXTS, cutFields, insertionPreview, isMaterialAction, materialAction, newRecord, selectionFresh,
} from './desk-material.js';
import { desk, renderDesk } from '../common/desk-state.js';
import { markEdited, openArticle } from '../common/article-state.js';

// After these the desk closes and the writer is back at the remembered place.
const CLOSING = new Set(['noteSave', 'preserveSave', 'nextStep', 'cutSave', 'cutRestoreApply', 'alternativeApply']);
// Keeps and preserves change which notes show and how.
const REVIEWING = new Set(['keepDelete', 'preserveSave', 'preserveDelete', 'reattach']);

const busy = () => page.transitioning || page.closePending || page.composing;
const notice = (text) => {
  byId("copyNote").textContent = text;
};
const deskStatus = (text) => {
  if (desk.panel) desk.panel.status(text);
};

// A selection end inside a character is moved to its edge, so that a
// passage is whole characters and an edit removes exactly the passage.
export function deskPosition() {
  const editor = editorElement();
  const body = page.state.body;
  const { from, to } = wholeCharacters(body, tsSourceOffset(body, editor.selectionStart),
    tsSourceOffset(body, editor.selectionEnd));
  return {
    from,
    to,
    scroll: editor.scrollTop,
    page: window.scrollY || 0,
    articleId: page.state.id,
    baseBody: body,
  };
}

export function restoreDeskPosition() {
  const selection = desk.selection;
  if (!selection || selection.articleId !== page.state.id || page.previewOpen) return;
  const editor = editorElement();
  const body = page.state.body;
  const shown = (offset) => tsDisplayOffset(body, Math.min(offset, body.length));
  editor.focus({ preventScroll: true });
  editor.setSelectionRange(shown(selection.from), shown(selection.to));
  editor.scrollTop = selection.scroll;
  window.scrollTo(window.scrollX, selection.page);
}

export function selectedAnchor() {
  if (!selectionFresh(desk.selection, page.state)) throw new Error(TEXTS.selectionChanged);
  return edAnchor(page.state.body, desk.selection.from, desk.selection.to);
}

// One undoable edit of the canonical body: [from, to) of `baseBody` becomes
// `replacement`, through the editor's own editing command. Answers whether
// the change was made. Offsets inside a character (from an edited file) are
// refused: the web view would widen the edit past the passage.
export function editCanonical(from, to, replacement, baseBody) {
  const editor = editorElement();
  if (page.composing || editor.value !== tsDisplay(baseBody) || page.state.body !== baseBody
    || splitsCharacter(baseBody, from, to)) {
    notice(TEXTS.editChanged);
    return false;
  }
  // Deleting nothing would delete the letter before the caret.
  if (from === to && replacement === '') {
    desk.selection = deskPosition();
    return true;
  }
  const remembered = deskPosition();
  // A modal dialog makes the editor inert for the editing command. This is
  // not the panel's close: nothing is put back in the middle of the edit.
  const dialog = byId("editorialDialog");
  const reopen = dialog.open;
  if (reopen) dialog.close();
  try {
    const after = baseBody.slice(0, from) + replacement + baseBody.slice(to);
    const shown = editor.value;
    const done = undoableEdit(tsDisplayOffset(baseBody, from), tsDisplayOffset(baseBody, to), tsDisplay(replacement),
      { before: baseBody, after });
    // A replacement equal to the passage changes no letter, yet succeeds.
    if (editor.value === shown && !(done && tsDisplay(after) === shown)) {
      editor.setSelectionRange(tsDisplayOffset(baseBody, remembered.from), tsDisplayOffset(baseBody, remembered.to));
      editor.scrollTop = remembered.scroll;
      notice(TEXTS.editUnavailable);
      return false;
    }
    desk.selection = deskPosition();
    return true;
  } finally {
    if (reopen) dialog.showModal();
  }
}


// Step A: the cut is kept before its passage leaves the text, so a failed
// removal loses nothing.
function saveCut(ctx) {
  const anchor = selectedAnchor();
  ctx.editorial.cuts.push(ctx.record(cutFields(page.state, ctx.editorial, anchor)));
  persistence.editorialChanged();
  if (!editCanonical(anchor.from, anchor.to, '', page.state.body)) {
    deskStatus(TEXTS.cutNotRemoved);
    renderDesk();
    return false;
  }
  return true;
}

// Step B: where the cut would go; the material is not touched.
function previewCut(payload, ctx) {
  const cut = ctx.editorial.cuts.find((record) => record.id === payload.id);
  if (!cut) return false;
  if (!selectionFresh(desk.selection, page.state)) throw new Error(TEXTS.freshInsertion);
  desk.cutPreview = insertionPreview(cut, page.state.id, page.state.body, desk.selection.from);
  renderDesk();
  return true;
}

// Step C: the previewed cut goes in before the remembered selection.
function insertCut(payload, ctx) {
  const cut = ctx.editorial.cuts.find((record) => record.id === payload.id);
  const preview = desk.cutPreview;
  if (!cut || !preview || preview.id !== cut.id || preview.articleId !== page.state.id) throw new Error(TEXTS.previewFirst);
  if (!editCanonical(preview.from, preview.to, cut.text, preview.baseBody)) return false;
  desk.cutPreview = null;
  return true;
}

// Step F.
function applyAlternative(ctx) {
  const alternative = ctx.editorial.alternative;
  if (!alternative || edAlternativeStale(page.state)) throw new Error(TEXTS.stale);
  if (!editCanonical(alternative.from, alternative.to, alternative.replacement, alternative.baseBody)) return false;
  alternative.status = 'applied';
  alternative.updatedAt = ctx.now;
  return true;
}

// Step D, a workspace operation: the current state becomes a checkpoint of
// its own and is saved before the restored article replaces it.
async function restoreCheckpoint(payload, ctx) {
  const checkpoint = ctx.editorial.checkpoints.find((record) => record.id === payload.id);
  if (!checkpoint) return false;
  page.transitioning = true;
  setWorkspaceBusy(true);
  persistence.cancelSaveTimer();
  try {
    const kept = edClone(ctx.editorial);
    ctx.editorial.checkpoints.push(ctx.checkpoint(`Before restoring “${checkpoint.name}”`));
    validateOrPutBack(kept);
    persistence.editorialChanged();
    persistence.cancelSaveTimer();
    const temporary = page.prefs.privateSession === true;
    if (!temporary && (await persistence.explicitArticleSave()) !== true) {
      deskStatus(TEXTS.saveBeforeRestore);
      return false;
    }
    const restored = edRestoreCheckpoint(page.state, checkpoint);
    restored.updatedAt = ctx.now;
    openArticle(restored);
    loadDocIntoUI();
    markEdited();
    runAnalysis();
    if (temporary) persistence.setSaveState(TEXTS.privateRestored);
    else if ((await persistence.explicitArticleSave()) !== true) persistence.showStorageNotice(TEXTS.saveAfterRestore, 'article');
    return true;
  } finally {
    page.transitioning = false;
    setWorkspaceBusy(false);
    renderDesk();
  }
}

// Working material that no longer validates would block every later save
// and lock the desk that could mend it, so the material as it was comes back.
function validateOrPutBack(kept) {
  try {
    edValidate(page.state.editorial);
  } catch (error) {
    page.state.editorial = kept;
    throw error;
  }
}

// Actions that change the text; each answers true to go on, false to stop.
const TEXT_ACTIONS = {
  cutSave: (payload, ctx) => saveCut(ctx),
  cutRestoreApply: insertCut,
  alternativeApply: (payload, ctx) => applyAlternative(ctx),
};

// Answers true when the action was done, false when it was refused or
// failed (with its message in the desk's status line).
export async function editorialAction(name, payload) {
  if (busy() || persistence.editorialProblem(page.state)) return false;
  const given = payload && typeof payload === 'object' ? payload : {};
  try {
    const editorial = edEnsure(page.state);
    const now = new Date().toISOString();
    const ctx = {
      article: page.state,
      editorial,
      now,
      record: (fields) => newRecord(newId(), now, fields),
      checkpoint: (checkpointName) => edCheckpoint(page.state, checkpointName, newId(), now),
      selectedAnchor,
    };
    if (name === 'cutRestorePreview') return previewCut(given, ctx);
    if (name === 'checkpointRestore') return await restoreCheckpoint(given, ctx);
    if (TEXT_ACTIONS[name]) {
      if (!TEXT_ACTIONS[name](given, ctx)) return false;
      edValidate(page.state.editorial);
    } else if (isMaterialAction(name)) {
      const kept = edClone(editorial);
      if (!materialAction(name, given, ctx)) return false;
      validateOrPutBack(kept);
    } else {
      return false;
    }
    persistence.editorialChanged();
    if (REVIEWING.has(name)) rerenderNotes();
    if (CLOSING.has(name)) desk.panel.close({ force: true });
    else renderDesk();
    return true;
  } catch (error) {
    reportError(`desk: ${name}`, error);
    deskStatus((error && error.message) || TEXTS.failed);
    return false;
  }
}

// The snapshot the panel renders from.
function read() {
  const article = page.state;
  const problem = persistence.editorialProblem(article);
  const selection = desk.selection && desk.selection.articleId === article.id ? desk.selection : null;
  return {
    article,
    editorial: problem ? edEmpty() : edEnsure(article),
    blocked: problem,
    saved: !page.dirty,
    privateSession: page.prefs.privateSession === true,
    autosave: page.prefs.autosave !== false,
    selection: selection || { from: 0, to: 0 },
    busy: busy(),
    alternativeStale: !problem && edAlternativeStale(article),
    checkpointSavedIds: page.savedCheckpoints.get(article.id) || [],
    cutPreview: desk.cutPreview,
  };
}

function openOnSelection(tab) {
  desk.selection = deskPosition();
  desk.cutPreview = null;
  desk.panel.open(tab);
}

// The More menu's "Writing desk": on the tab it showed last.
export function onOpenDesk() {
  if (!desk.panel || busy()) return;
  closeMoreMenu();
  openOnSelection();
}

// The note view's "Write an alternative": the note's passage (display
// offsets) becomes the desk's selection.
export function writeAlternative(note) {
  if (!desk.panel || page.composing) return;
  const editor = editorElement();
  editor.focus({ preventScroll: true });
  editor.setSelectionRange(note.from, note.to);
  openOnSelection('alternative');
}

// The desk is offered only when the engine offers the working material.
export function deskOffered() {
  const engine = pageEngine();
  return typeof globalThis.QuorvelEditorialUI === 'function' && Boolean(engine) && typeof engine.edEnsure === 'function';
}

// Makes the panel, when the desk is offered.
export function wireDesk() {
  if (!deskOffered()) return;
  desk.panel = globalThis.QuorvelEditorialUI({ read, action: editorialAction, onClose: restoreDeskPosition, report: reportError });
}
