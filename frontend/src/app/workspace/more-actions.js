// The More menu's New article, Import article and Try a sample, and the menu
// closing once one of them is chosen or the writer clicks anywhere else.
// Inside the shell new and imported articles join the library; in web mode
// they replace the one draft, after asking when that would lose anything.

import { markEdited, openArticle } from '../common/article-state.js';
import { reportError } from '../common/page-errors.js';
import { byId } from '../common/dom.js';
import { page, shell } from '../common/page-state.js';
import { freshDoc } from '../persist/articles.js';
import { persistence } from '../persist/page-persistence.js';
import { runAnalysis } from '../review/analysis.js';
import { setView } from '../views/views.js';
import { libraryOps } from './library-entry.js';
import { readText } from '../common/downloads.js';
import { LIBRARY_TEXTS } from './library-ops.js';
import { hasWorkingMaterial } from './library-model.js';
import { loadDocIntoUI } from './load-doc.js';

export const SAMPLE_TITLE = 'Sample';
export const SAMPLE = 'The Editor’s Test\n\nDr. Zuv measured 3.14 ml on Tuesday. It was written in the lab notebook at 9 a.m.\n\n'
  + 'It is important to note that the samples were collected in order to facilitate subsequent analysis. '
  + 'We utilize approximately 5 ml per run, and the results were surprising.\n\n'
  + 'Friendly staff reply quickly. Really very good.\n\nThe the report needs tightening before Friday.';
export const MORE_TEXTS = Object.freeze({
  replace: 'Replace this portable working copy, including its private notes, cuts, checkpoints and alternatives? '
    + 'Choose Cancel and export the complete working copy first to keep it.',
  sample: 'Load the labelled sample? This replaces the current draft and its private working material. '
    + 'Export the complete working copy first to retain it.',
});

const busy = () => page.transitioning || page.closePending;
const notice = (text) => {
  byId("copyNote").textContent = text;
};

function workingMaterial() {
  return hasWorkingMaterial(page.state, { dirty: page.dirty, problem: persistence.editorialProblem(page.state) });
}

// Web mode: true when nothing would be lost, else the writer's answer.
export function confirmReplace() {
  return !workingMaterial() || window.confirm(MORE_TEXTS.replace);
}

// A fresh draft in place of the open one, stored as the one draft (web mode)
// or as a new library article (the sample inside the shell).
function replaceDraft(article) {
  openArticle(article);
  loadDocIntoUI();
  setView('write');
  runAnalysis();
  markEdited();
  persistence.store.save();
}

export function onNew() {
  if (busy() || page.composing) return;
  if (shell()) {
    libraryOps.newArticle();
    return;
  }
  if (!confirmReplace()) return;
  replaceDraft(freshDoc(page.prefs.activeProfile || 'clear'));
}

export function onSample() {
  if (busy()) return;
  // A title, unsaved changes or desk material can exist with an empty editor.
  if (workingMaterial() && !window.confirm(MORE_TEXTS.sample)) return;
  const article = freshDoc(page.prefs.activeProfile || 'clear');
  article.title = SAMPLE_TITLE;
  article.body = SAMPLE;
  replaceDraft(article);
}

async function importContent(name, content) {
  try {
    await libraryOps.importArticleContent(name, content);
  } catch (error) {
    reportError('importing an article', error);
    notice(LIBRARY_TEXTS.importFailed);
  }
}

// Inside the shell: the host's open dialog. A cancelled dialog, or one that
// answers after another library operation, a close or a clearing began,
// changes nothing and says nothing.
async function importFromHost(adapter) {
  const epoch = persistence.epoch();
  let opened;
  try {
    opened = await adapter.openFile();
  } catch (error) {
    reportError('importing an article: the open dialog', error);
    notice(LIBRARY_TEXTS.importFailed);
    return;
  }
  if (opened === null || opened === undefined || busy() || persistence.epoch() !== epoch) return;
  await importContent(opened.name, opened.content);
}

export function onOpen() {
  if (busy() || page.composing) return;
  const adapter = shell();
  if (adapter) importFromHost(adapter);
  else byId("filePick").click();
}

async function onFileChosen(event) {
  const input = event.target;
  const file = input.files && input.files[0];
  if (!file) return;
  if (busy() || page.composing) {
    input.value = '';
    return;
  }
  const epoch = persistence.epoch();
  if (!confirmReplace()) {
    input.value = '';
    return;
  }
  // Any byte-order mark is kept, so the import removes exactly one in either mode.
  const reading = readText(file, { keepByteOrderMark: true });
  // Cleared at once, so choosing the same file again still reports a change.
  input.value = '';
  let text;
  try {
    text = await reading;
  } catch (error) {
    reportError('importing an article: reading the file', error);
    notice(LIBRARY_TEXTS.importFailed);
    return;
  }
  if (busy() || persistence.epoch() !== epoch) return;
  await importContent(file.name, text);
}

export function wireMoreActions() {
  byId("filePick").addEventListener('change', onFileChosen);
}
