// The findings list ("All notes"): the shown list as rows, 50 at a time.
// A row selects its note; choosing is handed in by `wireFindings`, since
// selecting renders the note view, which renders this list.
import { byId } from '../common/dom.js';
import { FINDINGS_PAGE, findingRows } from './inspector-model.js';
import { analysis, currentNotes, inspector } from './review-state.js';

export const findings = {
  limit: FINDINGS_PAGE,
};

let choose = () => {};

const failed = () => analysis.analysisFailureRev === analysis.currentRev;

export const findingsOpen = () => !byId("findingsView").hidden;

export function resetFindingsPage() {
  findings.limit = FINDINGS_PAGE;
}

export function renderFindings() {
  if (failed()) return;
  const list = byId("findingsList");
  const notes = currentNotes();
  const { rows, more } = findingRows(notes, findings.limit, inspector.selectedIssue);
  list.replaceChildren();
  if (!notes.length) {
    const empty = document.createElement('li');
    empty.className = 'muted';
    empty.textContent = 'No notes in this group.';
    list.append(empty);
  }
  for (const row of rows) {
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    button.id = row.id;
    button.textContent = row.text;
    button.setAttribute('aria-current', String(row.current));
    button.addEventListener('click', () => {
      closeFindings();
      choose(row.index);
    });
    const label = document.createElement('span');
    label.className = 'muted';
    label.textContent = row.label;
    item.append(button, label);
    list.append(item);
  }
  byId("loadMoreNotes").hidden = !more;
}

export function closeFindings() {
  byId("findingsView").hidden = true;
  byId("issues").hidden = false;
}

function openFindings() {
  findings.limit = FINDINGS_PAGE;
  byId("issues").hidden = true;
  byId("findingsView").hidden = false;
  renderFindings();
  byId("findingGroup").focus();
}

function showMore() {
  const first = findings.limit;
  findings.limit += FINDINGS_PAGE;
  renderFindings();
  const row = document.getElementById(`finding-${first}`);
  if (row) row.focus();
}

// onChoose(index): select the note at that index of the shown list.
export function wireFindings(onChoose) {
  choose = onChoose;
  byId("allNotes").addEventListener('click', openFindings);
  byId("loadMoreNotes").addEventListener('click', showMore);
  byId("closeFindings").addEventListener('click', () => {
    closeFindings();
    byId("issues").focus();
  });
}
