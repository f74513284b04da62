// The writing-desk panel: a modal dialog with four tabs over the open
// article's working material. It changes nothing itself: every change is a
// named action passed to its host, which owns the article, saving, the
// remembered selection and the editor's undo history. The panel keeps only
// the unfinished fields and what is being edited.
import {
  DESK_TEXTS, TABS, alternativeState, cutListed, hasSelection, paragraphContext, selectionLine, storageLine, titleLine,
} from './desk-model.js';
import { checkpointItem, cutItem, el, emptyItem, keepItem, noteItem, preserveItem } from './desk-records.js';

const byId = (id) => document.getElementById(id);

const FIELD_FLAGS = Object.freeze(['nextStep', 'note', 'preserve', 'alternative', 'checkpoint']);

// Disabled while the panel is locked.
const LOCKED_CONTROLS = Object.freeze([
  'deskNextStep', 'deskNextStepSave', 'deskNoteText', 'deskNoteSave', 'deskPreserveReason', 'deskCheckpointName',
  'deskCheckpointSave', 'deskAlternativeClose', 'deskNoteCancel', 'deskPreserveCancel',
]);

// host: read() (a DeskSnapshot), action(name, payload) (a promise of true or
// false), onClose(), and optionally report(where, error), which keeps the
// cause of a failed action that the status line tells. ask(question) answers
// an OK/Cancel question.
export function createDeskPanel(host, { ask = (question) => window.confirm(question) } = {}) {
  const dialog = byId("editorialDialog");
  const fields = {
    nextStep: byId("deskNextStep"),
    note: byId("deskNoteText"),
    preserve: byId("deskPreserveReason"),
    checkpoint: byId("deskCheckpointName"),
    alternative: byId("deskAlternativeText"),
  };
  const passageBox = byId("deskNotePassage");
  const cutSearch = byId("deskCutSearch");
  const statusLine = byId("editorialStatus");
  const tabButtons = {
    notes: byId("deskTab-notes"),
    cuts: byId("deskTab-cuts"),
    checkpoints: byId("deskTab-checkpoints"),
    alternative: byId("deskTab-alternative"),
  };
  const sections = {
    notes: byId("deskPanel-notes"),
    cuts: byId("deskPanel-cuts"),
    checkpoints: byId("deskPanel-checkpoints"),
    alternative: byId("deskPanel-alternative"),
  };

  let renderedArticleId = null;
  let tab = 'notes';
  let pending = false;
  let editingNote = null;
  let editingPreserve = null;
  const changed = Object.fromEntries(FIELD_FLAGS.map((flag) => [flag, false]));
  let alternativeShown = null;

  const hasUnsaved = () => FIELD_FLAGS.some((flag) => changed[flag]);
  const isLocked = (snapshot) => pending || snapshot.busy === true || Boolean(snapshot.blocked);

  function status(message) {
    statusLine.textContent = message || '';
  }

  function resetForms(snapshot) {
    editingNote = null;
    editingPreserve = null;
    for (const flag of FIELD_FLAGS) changed[flag] = false;
    alternativeShown = null;
    fields.nextStep.value = snapshot.editorial.nextStep || '';
    for (const name of ['note', 'preserve', 'checkpoint', 'alternative']) fields[name].value = '';
    cutSearch.value = '';
    passageBox.checked = hasSelection(snapshot);
    status('');
  }

  // An item button whose id is a fixed prefix and the record's id, so the
  // focus can find it again after the list is rebuilt.
  function button(prefix, id, label, disabled, onClick) {
    const node = el('button', label, 'settings-secondary');
    node.type = 'button';
    node.id = prefix + id;
    node.disabled = disabled;
    node.addEventListener('click', onClick);
    return node;
  }

  async function dispatch(name, payload = {}, flag = null) {
    const snapshot = host.read();
    if (isLocked(snapshot)) {
      status(snapshot.blocked || DESK_TEXTS.finishFirst);
      return false;
    }
    if (name === 'alternativeRetarget' && changed.alternative) {
      status(DESK_TEXTS.saveBeforeRetarget);
      return false;
    }
    if (name === 'checkpointRestore' && hasUnsaved()) {
      status(DESK_TEXTS.unfinishedBeforeRestore);
      return false;
    }
    // Cleared first, so that a close by the host after the action does not
    // count this field as unfinished.
    const hadDraft = flag ? changed[flag] : false;
    if (flag) changed[flag] = false;
    const focused = document.activeElement;
    status('');
    pending = true;
    render();
    try {
      if ((await host.action(name, payload)) === true) return true;
      if (flag) changed[flag] = hadDraft;
      return false;
    } catch (error) {
      if (flag) changed[flag] = hadDraft;
      if (typeof host.report === 'function') host.report(`desk panel: ${name}`, error);
      status((error && error.message) || DESK_TEXTS.actionFailed);
      return false;
    } finally {
      pending = false;
      render(focused);
    }
  }

  const act = (name, id) => dispatch(name, { id });

  function editRecord(record, kind) {
    if (isLocked(host.read())) return;
    const isNote = kind === 'note';
    if (changed[kind] && !ask(isNote ? DESK_TEXTS.discardNote : DESK_TEXTS.discardReason)) return;
    if (isNote) {
      editingNote = record.id;
      fields.note.value = record.text || '';
      passageBox.checked = record.anchor !== null && record.anchor !== undefined;
    } else {
      editingPreserve = record.id;
      fields.preserve.value = record.reason || '';
    }
    changed[kind] = false;
    render();
    fields[kind].focus();
  }

  const on = {
    act,
    reattach: (kind, id) => dispatch('reattach', { kind, id }),
    editNote: (note) => editRecord(note, 'note'),
    editPreserve: (preserve) => editRecord(preserve, 'preserve'),
  };

  function fillList(list, records, make, emptyText) {
    list.replaceChildren(...(records.length ? records.map(make) : [emptyItem(emptyText)]));
  }

  function renderNotes(snapshot, view) {
    const { editorial } = snapshot;
    fillList(byId("deskNotes"), editorial.notes, (note) => noteItem(note, view), DESK_TEXTS.noNotes);
    fillList(byId("deskPreserves"), editorial.preserves, (preserve) => preserveItem(preserve, view), DESK_TEXTS.noPreserves);
    fillList(byId("deskKeeps"), editorial.keeps, (keep) => keepItem(keep, view), DESK_TEXTS.noKeeps);
    byId("deskNoteSave").textContent = editingNote ? 'Save note changes' : 'Save note';
    byId("deskNoteCancel").hidden = !editingNote;
    passageBox.disabled = view.locked || Boolean(editingNote) || !view.selected;
    const preserveSave = byId("deskPreserveSave");
    preserveSave.textContent = editingPreserve ? 'Save reason' : 'Preserve selected passage';
    preserveSave.disabled = view.locked || (!editingPreserve && !view.selected);
    byId("deskPreserveCancel").hidden = !editingPreserve;
  }

  function renderCuts(snapshot, view = viewOf(snapshot)) {
    const listed = snapshot.editorial.cuts.filter((cut) => cutListed(cut, cutSearch.value));
    const emptyText = cutSearch.value.trim() ? DESK_TEXTS.noCutsMatch : DESK_TEXTS.noCuts;
    fillList(byId("deskCuts"), listed, (cut) => cutItem(cut, view), emptyText);
    const preview = snapshot.cutPreview;
    byId("deskCutPreview").hidden = !preview;
    if (preview) {
      byId("deskCutBefore").textContent = preview.before || DESK_TEXTS.emptyInsertion;
      byId("deskCutAfter").textContent = preview.after;
    }
    byId("deskCutApply").disabled = view.locked;
    byId("deskCutSave").disabled = view.locked || !view.selected;
  }

  function renderCheckpoints(snapshot, view) {
    fillList(byId("deskCheckpoints"), snapshot.editorial.checkpoints,
      (checkpoint) => checkpointItem(checkpoint, view, snapshot), DESK_TEXTS.noCheckpoints);
    byId("deskCheckpointHelp").textContent = snapshot.privateSession ? DESK_TEXTS.checkpointHelpPrivate : DESK_TEXTS.checkpointHelp;
  }

  function renderAlternative(snapshot, view) {
    const alternative = snapshot.editorial.alternative;
    byId("deskAlternativeEmpty").hidden = Boolean(alternative);
    byId("deskAlternativeActive").hidden = !alternative;
    if (!alternative) {
      alternativeShown = null;
      byId("deskAlternativeStart").disabled = view.locked || !view.selected;
      return;
    }
    const field = fields.alternative;
    const focused = document.activeElement === field;
    if (!pending && (alternative.id !== alternativeShown || (!changed.alternative && !focused))) {
      field.value = alternative.replacement;
    }
    alternativeShown = alternative.id;
    byId("deskAlternativeOriginal").textContent = alternative.original;
    byId("deskAlternativeContext").textContent = alternative.baseBody;
    const context = paragraphContext(alternative);
    byId("deskAlternativeParagraph").textContent = context.paragraph;
    byId("deskAlternativePreview").textContent = context.preview;
    const applied = alternative.status === 'applied';
    byId("deskAlternativeState").textContent = alternativeState(alternative, snapshot.alternativeStale);
    field.disabled = view.locked || applied;
    byId("deskAlternativeSave").disabled = view.locked || applied;
    byId("deskAlternativeApply").disabled = view.locked || applied || snapshot.alternativeStale || changed.alternative;
    const retarget = byId("deskAlternativeRetarget");
    retarget.disabled = view.locked || !view.selected || applied || changed.alternative;
    retarget.hidden = applied;
    byId("deskAlternativeClose").textContent = applied ? 'Close experiment' : 'Keep original and close';
  }

  function showTab() {
    for (const name of TABS) {
      tabButtons[name].setAttribute('aria-pressed', String(name === tab));
      sections[name].hidden = name !== tab;
    }
  }

  const viewOf = (snapshot) => ({ locked: isLocked(snapshot), selected: hasSelection(snapshot), button, on });

  // `focused`: the element that had the focus before the action began; it
  // gets it back when disabling it during the action dropped it.
  function render(focused = null) {
    const active = document.activeElement;
    const activeId = active && active.id;
    const snapshot = host.read();
    if (snapshot.article.id !== renderedArticleId) {
      renderedArticleId = snapshot.article.id;
      resetForms(snapshot);
    }
    const view = viewOf(snapshot);
    byId("deskArticleTitle").textContent = titleLine(snapshot.article);
    byId("deskStorageStatus").textContent = storageLine(snapshot);
    byId("deskSelection").textContent = selectionLine(snapshot);
    dialog.setAttribute('aria-busy', String(pending || snapshot.busy === true));
    for (const id of LOCKED_CONTROLS) byId(id).disabled = view.locked;
    byId("deskClose").disabled = pending || snapshot.busy === true;
    if (!pending && !changed.nextStep && document.activeElement !== fields.nextStep) {
      fields.nextStep.value = snapshot.editorial.nextStep || '';
    }
    renderNotes(snapshot, view);
    renderCuts(snapshot, view);
    renderCheckpoints(snapshot, view);
    renderAlternative(snapshot, view);
    showTab();
    if (!dialog.open) return;
    const lost = active && !active.isConnected ? activeId : '';
    const dropped = focused && focused.isConnected && document.activeElement === document.body ? focused : null;
    if (lost) {
      const again = document.getElementById(lost);
      if (again && !again.disabled) again.focus();
      else statusLine.focus();
    } else if (dropped) {
      if (!dropped.disabled) dropped.focus();
      else statusLine.focus();
    }
  }

  function open(given) {
    const snapshot = host.read();
    if (!editingNote && !changed.note) passageBox.checked = hasSelection(snapshot);
    render();
    if (TABS.includes(given)) {
      tab = given;
      showTab();
    }
    dialog.hidden = false;
    if (!dialog.open) dialog.showModal();
    tabButtons[tab].focus();
  }

  // options.leaving: the host is leaving the article, which its own
  // workspace operation has locked; the question is asked all the same.
  function close(options = {}) {
    const force = options.force === true;
    const discard = options.discard === true;
    const snapshot = host.read();
    const drafts = hasUnsaved();
    if (!discard) {
      if ((snapshot.busy === true && options.leaving !== true) || (pending && !force)) {
        status(DESK_TEXTS.finishBeforeClosing);
        return false;
      }
      if (drafts && force) {
        status(DESK_TEXTS.keptInCopy);
        return false;
      }
      if (drafts && !ask(DESK_TEXTS.closeQuestion)) return false;
    }
    const wasOpen = dialog.open || !dialog.hidden;
    if (dialog.open) dialog.close();
    dialog.hidden = true;
    if (discard || force || drafts) resetForms(snapshot);
    if (wasOpen) host.onClose();
    return true;
  }

  function wireField(flag, extra) {
    fields[flag].addEventListener('input', () => {
      changed[flag] = true;
      if (extra) extra();
    });
  }

  // After a save the record being edited is done with and its field empty.
  function saveField(kind, name, payload) {
    const editing = kind === 'note' ? editingNote : editingPreserve;
    if (editing) payload.id = editing;
    dispatch(name, payload, kind).then((done) => {
      if (!done) return;
      if (kind === 'note') editingNote = null;
      else editingPreserve = null;
      fields[kind].value = '';
      render();
    });
  }

  function onNoteSave() {
    const text = fields.note.value;
    if (!text.trim()) {
      status(DESK_TEXTS.writeNote);
      fields.note.focus();
      return;
    }
    saveField('note', 'noteSave', { text, passage: passageBox.checked });
  }

  function onCheckpointSave() {
    const name = fields.checkpoint.value.trim();
    if (!name) {
      status(DESK_TEXTS.nameCheckpoint);
      fields.checkpoint.focus();
      return;
    }
    dispatch('checkpointSave', { name }, 'checkpoint').then((done) => {
      if (done) fields.checkpoint.value = '';
    });
  }

  function onAlternativeClose() {
    if (changed.alternative && !ask(DESK_TEXTS.closeExperiment)) return;
    dispatch('alternativeClose', {}, 'alternative');
  }

  function cancelEditing(kind) {
    if (kind === 'note') editingNote = null;
    else editingPreserve = null;
    changed[kind] = false;
    fields[kind].value = '';
    render();
  }

  function onCutApply() {
    const preview = host.read().cutPreview;
    if (preview) dispatch('cutRestoreApply', { id: preview.id });
  }

  const click = (id, handler) => byId(id).addEventListener('click', handler);

  function wire() {
    for (const name of TABS) {
      tabButtons[name].addEventListener('click', () => {
        tab = name;
        showTab();
      });
    }
    wireField('nextStep');
    wireField('note');
    wireField('preserve');
    wireField('checkpoint');
    wireField('alternative', () => {
      byId("deskAlternativeApply").disabled = true;
      byId("deskAlternativeRetarget").disabled = true;
    });
    cutSearch.addEventListener('input', () => renderCuts(host.read()));
    click("deskNextStepSave", () => dispatch('nextStep', { text: fields.nextStep.value }, 'nextStep'));
    click("deskNoteSave", onNoteSave);
    click("deskNoteCancel", () => cancelEditing('note'));
    click("deskPreserveSave", () => saveField('preserve', 'preserveSave', { text: fields.preserve.value }));
    click("deskPreserveCancel", () => cancelEditing('preserve'));
    click("deskCutSave", () => dispatch('cutSave'));
    click("deskCutApply", onCutApply);
    click("deskCheckpointSave", onCheckpointSave);
    click("deskAlternativeStart", () => dispatch('alternativeStart'));
    click("deskAlternativeSave", () => dispatch('alternativeSave', { text: fields.alternative.value }, 'alternative'));
    click("deskAlternativeRetarget", () => dispatch('alternativeRetarget'));
    click("deskAlternativeApply", () => dispatch('alternativeApply'));
    click("deskAlternativeClose", onAlternativeClose);
    click("deskClose", () => close());
    // Escape and any other cancel request become the panel's own close,
    // which may ask or refuse; the web view must not close the dialog.
    dialog.addEventListener('keydown', (event) => {
      if (event.key !== 'Escape' || event.isComposing) return;
      event.preventDefault();
      close();
    });
    dialog.addEventListener('cancel', (event) => {
      event.preventDefault();
      close();
    });
  }

  wire();
  return Object.freeze({ open, render: () => render(), close, status, hasUnsaved });
}
