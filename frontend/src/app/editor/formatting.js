// The More menu's Format commands and their keys in the editor (Ctrl or
// Cmd with B or I): each is one undoable edit of the editor.
import { tsDisplay } from '../../article/text-state.js';
import { closeMoreMenu } from '../common/disclosures.js';
import { page } from '../common/page-state.js';
import { closePreview } from '../views/views.js';
import { editorElement, editorUndo, onTextInput, undoableEdit } from './editor-input.js';
import { formatMarkdownEdit } from './markdown-format.js';

// The range replacement when the editing command is refused: the change
// does not join the native undo history, but the canonical body is exact.
function replaceDirectly(editor, edit, pending) {
  try {
    editor.setRangeText(edit.text, edit.from, edit.to, 'end');
  } catch {
    // An editor without range replacement takes the whole value.
    editor.value = editor.value.slice(0, edit.from) + edit.text + editor.value.slice(edit.to);
    const caret = edit.from + edit.text.length;
    editor.setSelectionRange(caret, caret);
  }
  editorUndo.pendingCanonicalEdit = pending;
  onTextInput();
  editorUndo.pendingCanonicalEdit = null;
}

export function formatMarkdown(kind) {
  closeMoreMenu();
  if (page.transitioning || page.closePending) return;
  const editor = editorElement();
  // Leaving the Read view moves the caret to where the reader was; the
  // command is for the selection the editor had before.
  const from = editor.selectionStart;
  const to = editor.selectionEnd;
  closePreview();
  const shown = editor.value;
  const body = tsDisplay(page.state.body) === shown ? page.state.body : shown;
  const edit = formatMarkdownEdit(kind, body, from, to);
  const pending = body === page.state.body ? { before: body, after: edit.body } : null;
  if (undoableEdit(edit.from, edit.to, edit.text, pending)) return;
  // A command that threw after changing the text has been taken in already.
  if (editor.value === shown) replaceDirectly(editor, edit, pending);
}

const FORMAT_KEYS = { b: 'bold', i: 'italic' };

// Handler 2: Ctrl or Cmd (not Alt) with B or I, Shift or not, in the editor.
function onFormatKeydown(event) {
  if (!(event.ctrlKey || event.metaKey) || event.altKey || event.isComposing) return;
  if (typeof event.key !== 'string' || document.activeElement !== editorElement()) return;
  const kind = FORMAT_KEYS[event.key.toLowerCase()];
  if (!kind) return;
  event.preventDefault();
  formatMarkdown(kind);
}

export function wireFormatting() {
  document.addEventListener('keydown', onFormatKeydown);
}
