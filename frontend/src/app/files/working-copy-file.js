// The working copy: one article with all its private working material,
// written to a file and imported from one as a separate article. While the
// open article's material fails its check it is written as a recovery file
// instead, which keeps the article as loaded and cannot be imported.
// The page's surfaces come in through `deps`, so it runs under Node.

import { edClone, edImportWorkingCopy, edWorkingCopy } from '../../article/editorial.js';
import { markEdited, markSaved, openArticle } from '../common/article-state.js';
import { reportError } from '../common/page-errors.js';
import { cleanArticle, newId } from '../persist/articles.js';
import { TEXTS } from '../persist/persistence.js';
import { writerMessage } from '../common/messages.js';
import { workingCopyName } from './export-names.js';

export const RECOVERY_APP = 'quorvel-article-recovery';
export const WORKING_COPY_TEXTS = Object.freeze({
  cancelled: 'Complete working copy export cancelled.',
  exported: 'Complete working copy export includes private notes, cuts, checkpoints, and alternatives.',
  exportFailed: 'Export failed. Your working material is still here.',
  nothingChanged: ' Nothing changed.',
  importedPrivate: 'Working copy imported temporarily in this private session.',
  importedUnsaved: 'Imported working copy is unsaved. Export remains available.',
  imported: 'Working copy imported as a separate article.',
  readFailed: 'Working copy could not be read. Nothing changed.',
});

// `problem`: why the article's material fails, or the empty text; `sources`
// maps an article id to the record as loaded when its material failed.
export function workingCopyEnvelope(article, problem, sources) {
  if (!problem) return edWorkingCopy(article);
  const recorded = sources && sources.get(article.id);
  return {
    app: RECOVERY_APP,
    version: 1,
    reason: problem,
    article: edClone(article),
    originalArticle: edClone(recorded === undefined ? article : recorded),
  };
}

// deps:
// - page, persistence (editorialProblem, epoch, saveLibraryArticle,
//   explicitArticleSave, acknowledgeEditorial, setSaveState), host();
// - saveFile(name, text) (the host's save dialog: true, or false when
//   cancelled), download(text, name) (web mode), readText(file), parse(text);
// - operation(body) (the workspace lock), leaveArticle(), loadDocIntoUI(),
//   confirmReplace() (web mode: true when the draft may be replaced);
// - view: notice(text), setView(view), runAnalysis(), renderLibrary().
export function createWorkingCopyFiles(deps) {
  const { page, persistence, view } = deps;
  const busy = () => page.transitioning || page.closePending;

  async function exportWorkingCopy() {
    try {
      const article = page.state;
      const envelope = workingCopyEnvelope(article, persistence.editorialProblem(article), page.editorialSources);
      const text = JSON.stringify(envelope, null, 2);
      const name = workingCopyName(article.title);
      if (deps.host()) {
        // No download in its place: the writer chose where it goes.
        if ((await deps.saveFile(name, text)) === false) {
          view.notice(WORKING_COPY_TEXTS.cancelled);
          return;
        }
      } else {
        deps.download(text, name);
      }
      view.notice(WORKING_COPY_TEXTS.exported);
    } catch (error) {
      reportError('exporting a working copy', error);
      view.notice(WORKING_COPY_TEXTS.exportFailed);
    }
  }

  async function open(article) {
    if (!(await deps.leaveArticle())) return null;
    const privateSession = page.prefs.privateSession === true;
    if (deps.host() && !privateSession && !(await persistence.saveLibraryArticle(article))) return null;
    openArticle(article, page);
    deps.loadDocIntoUI();
    markEdited(page);
    view.setView('write');
    view.runAnalysis();
    if (privateSession) {
      persistence.setSaveState(TEXTS.privateSession);
    } else if (deps.host()) {
      // Stored already, before it was opened.
      markSaved(page);
      persistence.acknowledgeEditorial(article);
      persistence.setSaveState(TEXTS.saved);
      view.renderLibrary();
    } else {
      await persistence.explicitArticleSave();
    }
    if (privateSession) view.notice(WORKING_COPY_TEXTS.importedPrivate);
    else view.notice(page.dirty ? WORKING_COPY_TEXTS.importedUnsaved : WORKING_COPY_TEXTS.imported);
    return null;
  }

  // A working-copy file chosen in the picker.
  async function importFile(file) {
    if (!file || busy()) return;
    const epoch = persistence.epoch();
    let text;
    try {
      text = await deps.readText(file);
    } catch (error) {
      reportError('importing a working copy: reading the file', error);
      view.notice(WORKING_COPY_TEXTS.readFailed);
      return;
    }
    if (persistence.epoch() !== epoch || busy()) return;
    let article;
    try {
      // Stored as it will be opened: with every list the page reads.
      article = cleanArticle(edImportWorkingCopy(deps.parse(text), newId()), page.editorialSources);
    } catch (error) {
      reportError('importing a working copy: the file was refused', error);
      // Text that is not JSON is a file that could not be read.
      const message = writerMessage(error, '');
      view.notice(message ? message + WORKING_COPY_TEXTS.nothingChanged : WORKING_COPY_TEXTS.readFailed);
      return;
    }
    // The one web draft is replaced only when the writer agrees.
    if (!deps.host() && !deps.confirmReplace()) return;
    await deps.operation(() => open(article));
  }

  return { exportWorkingCopy, importFile };
}
