// The review inspector: one note at a time out of the last rendered result,
// as one reviewer sees it, in one group, optionally narrowed to a category.
// Every text it shows goes in as plain text.
import { byId, elementIds } from '../common/dom.js';
import { pageEngine } from '../common/engine.js';
import { page } from '../common/page-state.js';
import { announce } from '../common/page-cycle.js';
import { editorialDesk } from '../common/desk-state.js';
import {
  breakOptionLabel, categoryCounts, categoryLabel, chooseActive, coverageLine, emptyNoteText,
  filterByCategory, isSingleWord, reviewerNotes, splitGroups, surroundingContext, truncate,
} from './inspector-model.js';
import { materialProblem } from './material-problem.js';
import { closeFindings, findingsOpen, renderFindings, resetFindingsPage } from './findings.js';
import { canonicalOffset, keptTest } from './keeps.js';
import { analysis, currentNotes, inspector, isCurrentResult } from './review-state.js';

export { currentNotes, inspector };

const FOCUS_RETURN_IDS = ['applyNote', 'dismissNote', 'ignoreRuleNote'];
const NAVIGATION_IDS = elementIds("prevIssue", "nextIssue", "allNotes");
let noteControls = [];
// (name, note, result): what a note's action button does; given by wireInspector.
let onNoteAction = () => {};

function el(tag, text, className) {
  const node = document.createElement(tag);
  if (text !== undefined) node.textContent = text;
  if (className) node.className = className;
  return node;
}

const group = () => byId("findingGroup").value || 'remaining';

function caretPosition() {
  const editor = byId("editor");
  return editor.selectionStart || 0;
}

export function renderCategoryPills(result, list) {
  const box = byId("reviewCategories");
  box.replaceChildren();
  if (!list.length) {
    box.hidden = true;
    return;
  }
  box.hidden = false;
  const pill = (category, label) => {
    const button = el('button', label, 'pill category-pill');
    button.type = 'button';
    button.dataset.category = category;
    button.setAttribute('aria-pressed', String(inspector.activeCatFilter === category));
    button.addEventListener('click', () => {
      if (!isCurrentResult(result)) return;
      setCategoryFilter(category);
    });
    return button;
  };
  box.append(pill('all', `All (${list.length})`));
  for (const { category, count } of categoryCounts(list)) box.append(pill(category, `${categoryLabel(category)} (${count})`));
}

export function disableNoteControls() {
  for (const control of noteControls) control.disabled = true;
}

function noteAction(label, name, note, result, id) {
  const button = el('button', label);
  button.type = 'button';
  if (id) button.id = id;
  button.addEventListener('click', () => onNoteAction(name, note, result));
  return button;
}

function breakChoice(note, result) {
  const select = el('select');
  select.id = 'paragraphBreakChoice';
  const none = el('option', 'Leave paragraph intact');
  none.value = '';
  select.append(none);
  note.breakOptions.forEach((option, i) => {
    const item = el('option', breakOptionLabel(note.exactText, option.at));
    item.value = String(i);
    select.append(item);
  });
  select.value = note._breakChoice === undefined ? '' : String(note._breakChoice);
  select.addEventListener('change', () => {
    if (!isCurrentResult(result)) return;
    if (select.value === '') {
      delete note.fix;
      delete note._breakChoice;
    } else {
      const i = Number(select.value);
      note._breakChoice = i;
      note.fix = { replacement: note.breakOptions[i].replacement, kind: 'structural', confidence: 'heuristic' };
    }
    renderIssues(result);
    refocus('paragraphBreakChoice');
  });
  const label = el('label', 'Choose a break ');
  label.append(select);
  noteControls.push(select);
  return label;
}

function correctionBlock(note, correction, result) {
  const block = el('div', undefined, 'correction-preview');
  const pre = (text) => {
    const node = el('pre', text);
    node.tabIndex = 0;
    return node;
  };
  block.append(el('span', 'Original', 'muted'), pre(correction.expectedText));
  block.append(el('span', 'Proposed', 'muted'), pre(correction.replacement === '' ? '(Remove this text)' : correction.replacement));
  const parts = [block];
  const replacements = note.fix && Array.isArray(note.fix.replacements) ? note.fix.replacements : [];
  if (replacements.length > 1) {
    const select = el('select');
    select.id = 'correctionChoice';
    for (const r of replacements) {
      const option = el('option', r === '' ? 'Remove this text' : r);
      option.value = r;
      select.append(option);
    }
    select.value = note.fix.replacement;
    select.addEventListener('change', () => {
      if (!isCurrentResult(result)) return;
      note.fix.replacement = select.value;
      renderIssues(result);
      refocus('correctionChoice');
    });
    const label = el('label', 'Suggestion ');
    label.append(select);
    noteControls.push(select);
    parts.push(label);
  }
  return parts;
}

function refocus(id) {
  const target = document.getElementById(id);
  if (target) target.focus();
}

function noteView(note, result, kept) {
  const text = byId("editor").value;
  const view = el('div', undefined, 'note-view');
  view.append(el('p', note.prompt ? 'Self-review prompt' : categoryLabel(note.category), 'note-category'));
  view.append(el('p', truncate(note.exactText || '', 180), 'note-excerpt'));
  view.append(el('p', note.explanation || '', 'note-explanation'));
  if (Array.isArray(note.breakOptions) && note.breakOptions.length && !kept) view.append(breakChoice(note, result));
  const context = el('details', undefined, 'note-context');
  const block = el('pre', surroundingContext(text, note.from, note.to));
  block.tabIndex = 0;
  context.append(el('summary', 'Surrounding context'), block);
  view.append(context);
  const article = page.state;
  const from = canonicalOffset(article.body, note.from);
  const to = canonicalOffset(article.body, note.to);
  if (from !== null && to !== null && !materialProblem(article) && article.editorial && Array.isArray(article.editorial.preserves)) {
    for (const preserve of article.editorial.preserves) {
      const a = preserve.anchor;
      if (!a || a.detached || !(a.from < to && a.to > from)) continue;
      view.append(el('p', `Preserve this: ${a.exactText}${preserve.reason ? ` — ${preserve.reason}` : ''}`, 'note-preserve'));
    }
  }
  const engine = pageEngine();
  const correction = !kept && engine ? engine.correctionForIssue(text, note) : null;
  if (correction) view.append(...correctionBlock(note, correction, result));
  const actions = el('div', undefined, 'note-actions');
  if (correction) {
    const apply = noteAction('Apply change', 'apply', note, result, 'applyNote');
    noteControls.push(apply);
    actions.append(apply);
  }
  actions.append(noteAction('Show passage', 'show', note, result));
  if (note.category === 'spelling' && isSingleWord(note.exactText || '')) {
    actions.append(noteAction('Allow word throughout article', 'allowWord', note, result));
  }
  if (editorialDesk() && !kept && note.from !== note.to) {
    actions.append(noteAction('Write an alternative', 'alternative', note, result));
  }
  actions.append(kept
    ? noteAction('Review again', 'reviewAgain', note, result, 'dismissNote')
    : noteAction('Keep this', 'keep', note, result, 'dismissNote'));
  if (!kept && !note.prompt && note.ruleId) actions.append(noteAction('Ignore rule in article', 'ignoreRule', note, result, 'ignoreRuleNote'));
  view.append(actions);
  return view;
}

// The coverage line of the shown result, which repeats the proofreading status.
export function refreshCoverage(result) {
  byId("passCoverage").textContent = coverageLine({
    result, reviewer: inspector.reviewer, spelling: !!page.prefs.spelling, grammar: !!page.prefs.grammar,
    ignoredRuleIds: page.state.ignoredRuleIds || [], proofreadingStatus: byId("proofreadingStatus").textContent,
  });
}

export function renderIssues(result) {
  const area = byId("issues");
  const active = document.activeElement;
  const focusId = active === area ? 'issues' : active && FOCUS_RETURN_IDS.includes(active.id) ? active.id : '';
  const article = page.state;
  const ignored = article.ignoredRuleIds || [];
  const candidates = reviewerNotes(result, inspector.reviewer, ignored);
  const groups = splitGroups(candidates, keptTest(article, !materialProblem(article)));
  result._dismissed = groups.dismissed;
  const chosen = groups[group()] || groups.remaining;
  refreshCoverage(result);
  renderCategoryPills(result, chosen);
  const list = filterByCategory(chosen, inspector.activeCatFilter);
  result._uiList = list;
  inspector.selectedIssue = chooseActive(list, inspector.activeNote, caretPosition());
  inspector.activeNote = inspector.selectedIssue === -1 ? null : list[inspector.selectedIssue];
  inspector.shownResult = result;
  byId("issueCount").textContent = `(${groups.remaining.length})`;
  byId("issuePosition").textContent = list.length ? `${inspector.selectedIssue + 1} / ${list.length}` : '';
  byId("prevIssue").disabled = !list.length;
  byId("nextIssue").disabled = !list.length;
  area.replaceChildren();
  area.setAttribute('aria-busy', 'false');
  noteControls = [];
  const kept = group() === 'dismissed';
  if (inspector.activeNote) area.append(noteView(inspector.activeNote, result, kept));
  else emptyArea(area, { chosen, kept, groups });
  if (findingsOpen()) renderFindings();
  if (focusId) {
    const target = document.getElementById(focusId);
    if (target && target !== area && !target.disabled) target.focus();
    else area.focus();
  }
}

function emptyArea(area, { chosen, groups }) {
  area.append(el('p', emptyNoteText({
    filter: inspector.activeCatFilter,
    groupBeforeFilter: chosen,
    group: group(),
    keptHasNonPrompt: groups.dismissed.some((n) => !n.prompt),
  }), 'muted'));
  if (group() === 'remaining' && groups.prompts.length) {
    const button = el('button', `Self-review prompts (${groups.prompts.length})`);
    button.type = 'button';
    button.addEventListener('click', () => {
      byId("findingGroup").value = 'prompts';
      inspector.activeNote = null;
      rerenderNotes();
    });
    area.append(button);
  }
}

// The rendered result's notes again, the shown note announced for marking.
export function rerenderNotes() {
  if (!analysis.lastAnalysis) return;
  renderIssues(analysis.lastAnalysis);
  announce('result', { note: inspector.activeNote });
}

// Keeps the review options' filter select in step with the filter.
export function showCategoryFilter(category) {
  byId("categoryFilter").value = category;
}

export function setCategoryFilter(category) {
  inspector.activeCatFilter = category;
  showCategoryFilter(category);
  inspector.activeNote = null;
  rerenderNotes();
}

// Where the writer is in the note view: the note, the focused element (by
// its path of child positions under the note area) and the open
// disclosures; or the note of the focused row of the findings list. A render
// of the same revision puts them back (`returnToPlace`), since it comes
// without any action of the writer.
const sameNote = (a, b) => !!a && !!b && !!a.ruleId && a.ruleId === b.ruleId && a.from === b.from && a.to === b.to;

export function notePlace() {
  const area = byId("issues");
  const active = document.activeElement;
  const row = active && /^finding-\d+$/.test(active.id) ? currentNotes()[Number(active.id.slice('finding-'.length))] : null;
  const path = [];
  for (let node = active; node && node !== area && area.contains(node); node = node.parentElement) {
    path.unshift([...node.parentElement.children].indexOf(node));
  }
  const open = [...area.querySelectorAll('details')].map((details) => details.open);
  return { note: inspector.activeNote, path, open, row };
}

// Only while the note is the same (same rule, same range): the note view of
// another note has other controls in those places.
export function returnToPlace(place) {
  if (!place) return;
  if (place.row) {
    const index = currentNotes().findIndex((note) => sameNote(note, place.row));
    const row = index === -1 ? null : document.getElementById(`finding-${index}`);
    if (row) row.focus({ preventScroll: true });
  }
  if (!sameNote(inspector.activeNote, place.note)) return;
  const area = byId("issues");
  area.querySelectorAll('details').forEach((details, i) => {
    if (place.open[i]) details.open = true;
  });
  if (!place.path.length) return;
  let target = area;
  for (const i of place.path) target = target && target.children[i];
  if (target && !target.disabled && target !== document.activeElement) target.focus({ preventScroll: true });
}

// Where the focus is, for a failed review to put it back.
export function focusWithin() {
  const active = document.activeElement;
  if (!active) return '';
  if (byId("issues").contains(active) || byId("findingsView").contains(active)) return 'notes';
  if (byId("articleOutline").contains(active)) return 'outline';
  return '';
}

export function showReviewUnavailable() {
  inspector.activeNote = null;
  inspector.selectedIssue = -1;
  const area = byId("issues");
  area.textContent = 'Review is unavailable. Your writing is unchanged. Editing again will retry.';
  area.hidden = false;
  area.setAttribute('aria-busy', 'false');
  noteControls = [];
  byId("findingsView").hidden = true;
  byId("findingsList").replaceChildren();
  const pills = byId("reviewCategories");
  pills.replaceChildren();
  pills.hidden = true;
  byId("loadMoreNotes").hidden = true;
  byId("issueCount").textContent = '';
  byId("issuePosition").textContent = '';
  for (const id of NAVIGATION_IDS) byId(id).disabled = true;
}

// noteAction(name, note, result): the note view's buttons ("apply", "show",
// "allowWord", "alternative", "keep", "reviewAgain", "ignoreRule").
export function wireInspector(noteAction) {
  onNoteAction = noteAction;
  byId("reviewerSel").addEventListener('change', (event) => {
    inspector.reviewer = event.target.value;
    inspector.activeCatFilter = 'all';
    showCategoryFilter('all');
    inspector.activeNote = null;
    byId("findingGroup").value = 'remaining';
    closeFindings();
    rerenderNotes();
    announce('view', { place: true });
  });
  byId("findingGroup").addEventListener('change', () => {
    resetFindingsPage();
    inspector.activeNote = null;
    rerenderNotes();
  });
  byId("categoryFilter").addEventListener('change', (event) => setCategoryFilter(event.target.value));
  byId("allNotes").disabled = true;
  byId("prevIssue").disabled = true;
  byId("nextIssue").disabled = true;
}
