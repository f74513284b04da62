// The editor's input: every change of the textarea becomes the next
// canonical body, the working material follows it, and the article is marked
// changed; the canonical undo list follows the editor's own undo and redo.
// What follows a change (the review, the backdrop, the find bar, the status
// line, saving) is announced through the page's update cycle.
import { edRemap } from '../../article/editorial.js';
import { tsDisplay, tsDisplayOffset, tsSourceOffset } from '../../article/text-state.js';
import { wellFormed } from '../../article/utf16.js';
import { byId } from '../common/dom.js';
import { announce } from '../common/page-cycle.js';
import { page } from '../common/page-state.js';
import { markEdited, openArticle } from '../common/article-state.js';
import { persistence } from '../persist/page-persistence.js';
import { syncScroll } from '../backdrop/backdrop.js';
import { canonicalInput, createCanonicalUndo, resetCanonicalUndo } from './canonical-undo.js';
import { longLinesBeforeInsert, longLinesForArticle } from '../backdrop/long-lines.js';
import { freshDoc } from '../persist/articles.js';

// The undo list of the open article, with the page edit announced last.
export const editorUndo = createCanonicalUndo();

export const editorElement = () => byId("editor");

export const displayText = (body) => tsDisplay(body);
export const sourceOffset = (offset) => tsSourceOffset(page.state.body, offset);
export const displayOffset = (offset) => tsDisplayOffset(page.state.body, offset);

function editedNow() {
  page.state.updatedAt = new Date().toISOString();
  markEdited();
}

export function updateSampleVisibility() {
  const hidden = editorElement().value !== '';
  const button = byId("btnSample");
  if (button.hidden !== hidden) button.hidden = hidden;
}

export function onTextInput(event) {
  page.localDataCleared = false;
  const editor = editorElement();
  const before = page.state.body;
  const canonical = canonicalInput(editorUndo, before, editor.value, event && event.inputType);
  if (!persistence.editorialProblem(page.state)) edRemap(page.state, before, canonical);
  page.state.body = canonical;
  editedNow();
  updateSampleVisibility();
  announce('text', { changed: 'body' });
}

// The browser splits an inserted text into one editing step per line, each
// raising its own input event; taking in every step would redo the whole
// text's work once per line and fill the undo list with half-pasted bodies.
// So the steps of the page's own command are passed over and the result is
// taken in once, when the command is done.
let pageCommandRunning = false;

function onEditorInput(event) {
  if (!pageCommandRunning) onTextInput(event);
}

// The web view's insert command joins the typing run before it, and the
// keys typed after it join the command. Setting the selection, even to
// itself, closes the run in both engines, so a page edit is kept as one undo
// step of its own on either side.
function closeTypingRun(editor) {
  editor.setSelectionRange(editor.selectionStart, editor.selectionEnd, editor.selectionDirection);
}

function runEditingCommand(command) {
  const editor = editorElement();
  pageCommandRunning = true;
  try {
    closeTypingRun(editor);
    return command();
  } finally {
    pageCommandRunning = false;
    closeTypingRun(editor);
  }
}

// Replaces the selection [from, to) (display offsets) through the web
// view's editing command, so the change joins the native undo history.
// `pending` ({ before, after }) names the exact canonical result. Answers
// whether the command made the change.
export function undoableEdit(from, to, text, pending) {
  const editor = editorElement();
  editor.focus();
  editor.setSelectionRange(from, to);
  const shown = editor.value;
  longLinesBeforeInsert(shown, from, to, text);
  editorUndo.pendingCanonicalEdit = pending || null;
  try {
    return runEditingCommand(() => (text === '' ? document.execCommand('delete') : document.execCommand('insertText', false, text)));
  } catch {
    // A web view that refuses the command: the answer says so, and callers
    // that must change the text do it directly.
    return false;
  } finally {
    // Taken in while the announced result still applies.
    if (editor.value !== shown) onTextInput();
    editorUndo.pendingCanonicalEdit = null;
  }
}

function insertPlainText(editor, text) {
  let done = false;
  try {
    done = document.execCommand('insertText', false, text);
  } catch {
    // Refused like a command that answers false: the text goes in below.
    done = false;
  }
  if (done) return;
  const { selectionStart: start, selectionEnd: end } = editor;
  try {
    editor.setRangeText(text, start, end, 'end');
  } catch {
    // An editor without range replacement takes the whole value.
    editor.value = editor.value.slice(0, start) + text + editor.value.slice(end);
    editor.setSelectionRange(start + text.length, start + text.length);
  }
}

// Neither engine scrolls to the caret after an editing command that the
// page runs; focusing the field again does, as after a key press.
function revealCaret(editor) {
  if (document.activeElement !== editor) return;
  editor.blur();
  editor.focus();
}

function onPaste(event) {
  // A read-only editor (a workspace operation runs) is left to the web view,
  // which inserts nothing; the range replacement below would ignore it.
  if (!event.clipboardData || editorElement().readOnly) return;
  event.preventDefault();
  // A lone surrogate would make every later save of the article fail.
  const text = wellFormed(event.clipboardData.getData('text/plain'));
  // Nothing to insert (an image only): the selection must stay.
  if (!text) return;
  const editor = editorElement();
  longLinesBeforeInsert(editor.value, editor.selectionStart, editor.selectionEnd, text);
  runEditingCommand(() => insertPlainText(editor, text));
  onTextInput();
  revealCaret(editorElement());
}

function onCompositionStart() {
  page.composing = true;
  announce('text', { composing: true });
}

function onCompositionEnd() {
  page.composing = false;
  announce('text', { composing: false });
}

function onTitleInput() {
  page.localDataCleared = false;
  page.state.title = byId("docTitle").value;
  editedNow();
  announce('text', { changed: 'title' });
}

const selectionMoved = () => announce('view', { selection: true });

let resizeObserver = null;

function attachEditor(editor) {
  editor.addEventListener('input', onEditorInput);
  editor.addEventListener('paste', onPaste);
  editor.addEventListener('compositionstart', onCompositionStart);
  editor.addEventListener('compositionend', onCompositionEnd);
  editor.addEventListener('scroll', syncScroll);
  for (const type of ['select', 'keyup', 'mouseup', 'blur']) {
    editor.addEventListener(type, selectionMoved);
  }
  if (resizeObserver) resizeObserver.observe(editor);
}

// Puts an article into the editor. The textarea is replaced, so that its
// native undo history (which a value change keeps) cannot reach back into
// the previous article.
export function loadIntoEditor(article) {
  openArticle(article);
  const old = editorElement();
  const fresh = old.cloneNode(false);
  fresh.value = tsDisplay(article.body);
  // Before the new text is laid out.
  longLinesForArticle(fresh.value);
  if (resizeObserver) resizeObserver.unobserve(old);
  old.replaceWith(fresh);
  attachEditor(fresh);
  resetCanonicalUndo(editorUndo, article.body);
  byId("docTitle").value = article.title;
  updateSampleVisibility();
  announce('article', { text: fresh.value });
}

export function wireEditor() {
  if (!page.state) openArticle(freshDoc());
  if (typeof ResizeObserver === 'function') resizeObserver = new ResizeObserver(syncScroll);
  attachEditor(editorElement());
  byId("docTitle").addEventListener('input', onTitleInput);
  window.addEventListener('resize', syncScroll);
  resetCanonicalUndo(editorUndo, page.state.body);
  updateSampleVisibility();
  syncScroll();
}
