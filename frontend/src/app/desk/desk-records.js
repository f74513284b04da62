// The list items of the desk panel: one builder per kind of record. Every
// record text goes in as text; record ids (which imported files supply) are
// set as element properties only, never put into markup or selectors.
import { DESK_TEXTS, checkpointState, excerptText, joinedContext } from './desk-model.js';

export function el(tag, text, className) {
  const node = document.createElement(tag);
  if (text !== undefined && text !== null) node.textContent = text;
  if (className) node.className = className;
  return node;
}

export function excerpt(text) {
  const block = el('pre', text, 'desk-excerpt');
  block.tabIndex = 0;
  return block;
}

function disclosure(summary, ...content) {
  const details = el('details', undefined, 'desk-disclosure');
  details.append(el('summary', summary), ...content);
  return details;
}

function actions(...buttons) {
  const row = el('div', undefined, 'desk-actions');
  row.append(...buttons.filter(Boolean));
  return row;
}

function passage(anchor) {
  if (!anchor) return [el('p', DESK_TEXTS.wholeArticle, 'muted')];
  const parts = [
    el('p', anchor.detached ? DESK_TEXTS.detached : DESK_TEXTS.attached, 'desk-caption'),
    excerpt(excerptText(anchor.exactText)),
  ];
  if (anchor.before || anchor.after) {
    parts.push(disclosure('Captured surrounding context', excerpt(excerptText(joinedContext(anchor.before, anchor.exactText, anchor.after)))));
  }
  return parts;
}

function item(heading, ...content) {
  const li = el('li');
  li.append(el('h4', heading), ...content.flat().filter(Boolean));
  return li;
}

function recordText(text) {
  return text ? el('p', text, 'desk-record') : null;
}

// view: locked, selected (a passage is selected), button(prefix, id, label,
// disabled, onClick) and `on`, the panel's handlers.
export function noteItem(note, view) {
  const { locked, selected, button, on } = view;
  return item('Note', recordText(note.text), passage(note.anchor), actions(
    button('desk-note-edit-', note.id, 'Edit note', locked, () => on.editNote(note)),
    note.anchor ? button('desk-note-attach-', note.id, 'Attach to selection', locked || !selected, () => on.reattach('notes', note.id)) : null,
    button('desk-note-delete-', note.id, 'Delete note', locked, () => on.act('noteDelete', note.id)),
  ));
}

export function preserveItem(preserve, view) {
  const { locked, selected, button, on } = view;
  return item('Preserve this', recordText(preserve.reason), passage(preserve.anchor), actions(
    button('desk-preserve-edit-', preserve.id, 'Edit reason', locked, () => on.editPreserve(preserve)),
    preserve.anchor ? button('desk-preserve-attach-', preserve.id, 'Attach to selection', locked || !selected, () => on.reattach('preserves', preserve.id)) : null,
    button('desk-preserve-delete-', preserve.id, 'Remove annotation', locked, () => on.act('preserveDelete', preserve.id)),
  ));
}

export function keepItem(keep, view) {
  const { locked, selected, button, on } = view;
  return item(keep.ruleId || 'Kept finding', passage(keep.anchor), actions(
    button('desk-keep-attach-', keep.id, 'Attach to selection', locked || !selected, () => on.reattach('keeps', keep.id)),
    button('desk-keep-delete-', keep.id, 'Review this again', locked, () => on.act('keepDelete', keep.id)),
  ));
}

export function cutItem(cut, view) {
  const { locked, button, on } = view;
  const content = [excerpt(excerptText(cut.text)), el('p', `Captured ${cut.createdAt}`, 'muted')];
  if (cut.before || cut.after) {
    content.push(disclosure('Original context', excerpt(joinedContext(cut.before, cut.text, cut.after))));
  }
  for (const annotation of Array.isArray(cut.annotations) ? cut.annotations : []) {
    const label = annotation.kind === 'preserve' ? 'Preserve: ' : 'Note: ';
    content.push(el('p', label + (annotation.text || ''), 'desk-record'));
  }
  content.push(actions(
    button('desk-cut-preview-', cut.id, 'Preview insertion at cursor', locked, () => on.act('cutRestorePreview', cut.id)),
    button('desk-cut-delete-', cut.id, 'Delete saved cut', locked, () => on.act('cutDelete', cut.id)),
  ));
  return item(cut.sourceTitle || DESK_TEXTS.untitledArticle, content);
}

export function checkpointItem(checkpoint, view, snapshot) {
  const { locked, button, on } = view;
  const captured = checkpoint.snapshot || {};
  const restoreLabel = snapshot.privateSession ? DESK_TEXTS.restorePrivate : DESK_TEXTS.restoreSaving;
  return item(checkpoint.name,
    el('p', checkpointState(snapshot, checkpoint), 'desk-checkpoint-state'),
    el('p', checkpoint.createdAt, 'muted'),
    disclosure('Read captured draft', el('h5', captured.title || DESK_TEXTS.untitled), excerpt(captured.body || '')),
    actions(
      button('desk-checkpoint-restore-', checkpoint.id, restoreLabel, locked, () => on.act('checkpointRestore', checkpoint.id)),
      button('desk-checkpoint-delete-', checkpoint.id, 'Delete checkpoint', locked, () => on.act('checkpointDelete', checkpoint.id)),
    ));
}

export function emptyItem(text) {
  return el('li', text, 'desk-empty');
}
