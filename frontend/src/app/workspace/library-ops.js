// The library's workspace operations: switching, creating, renaming, moving
// to and from the trash and importing an article. One runs at a time under
// the workspace lock, and each first leaves the open article (its changes
// stored, or the writer's decision taken). Everything comes in through
// `deps`, so the whole of it runs under Node with doubles.

import { edClone } from '../../article/editorial.js';
import { wellFormed } from '../../article/utf16.js';
import { freshDoc, isTrashed } from '../persist/articles.js';
import { cutTitle, importedBody, importedTitle, titleOrUntitled } from './library-model.js';
import { markEdited, openArticle } from '../common/article-state.js';

export const LIBRARY_TEXTS = Object.freeze({
  trashed: 'Article moved to trash. Restore it from Show trash.',
  restored: 'Article restored.',
  opened: 'Opened ',
  importBusy: 'Finish the current library operation before importing.',
  importFailed: 'Could not read that article. Current writing was kept.',
  titlePrompt: 'Article title',
});

// deps:
// - page, persistence (saveLibraryArticle, acknowledgeEditorial, store,
//   setSaveState, editorialProblem), host() (true inside the shell);
// - leaveArticle() (promise of boolean), loadDocIntoUI(), setWorkspaceBusy(busy);
// - view: setView(view, remember), restoreWorkspace(), runAnalysis(),
//   renderLibrary(), closeArticles(), focusOpened(), focusTitle(),
//   focusTrashToggle(), focusRow(id) (its row's open button), focused() and refocus(element) (an operation that
//   ends without its own focus move gives the focus back to the control that
//   started it, if disabling dropped it), libraryStatus(text),
//   announce(text), notice(text), showTitle(text),
//   askTitle(current) (the answer, or null when cancelled), showOpenedState();
// - now() (ISO 8601 text).
export function createLibraryOps(deps) {
  const { page, persistence, view } = deps;
  const now = deps.now || (() => new Date().toISOString());
  const stopped = () => page.transitioning || page.closePending;
  const profile = () => page.prefs.activeProfile || 'clear';
  const stored = (id) => page.articles.find((article) => article.id === id);

  // The workspace lock. It is taken before the first wait, so a second
  // operation asked meanwhile is refused, and given back in every outcome.
  // `body` may answer a function to run once the controls are enabled again
  // (focus cannot go to a disabled control).
  async function operation(body) {
    if (stopped()) return false;
    const starter = view.focused();
    page.transitioning = true;
    let after = null;
    try {
      deps.setWorkspaceBusy(true);
      after = await body();
    } finally {
      page.transitioning = false;
      deps.setWorkspaceBusy(false);
    }
    if (typeof after === 'function') after();
    else view.refocus(starter);
    return true;
  }

  function openInPage(article) {
    openArticle(article, page);
    deps.loadDocIntoUI();
    view.setView('write', false);
    view.restoreWorkspace();
    view.runAnalysis();
  }

  function switchArticle(id) {
    if (stopped() || (page.state && page.state.id === id)) return Promise.resolve(false);
    return operation(async () => {
      if (!(await deps.leaveArticle())) return null;
      const target = page.articles.find((article) => article.id === id && !isTrashed(article));
      if (!target) return null;
      const article = edClone(target);
      persistence.acknowledgeEditorial(article);
      openInPage(article);
      view.showOpenedState();
      view.closeArticles();
      view.announce(LIBRARY_TEXTS.opened + titleOrUntitled(article.title));
      return () => view.focusOpened();
    });
  }

  function newArticle() {
    if (stopped() || page.libraryReady !== true) return Promise.resolve(false);
    return operation(async () => {
      if (!(await deps.leaveArticle())) return null;
      const fresh = freshDoc(profile(), now());
      // A private session makes an article that is never stored or listed.
      if (!page.prefs.privateSession && !(await persistence.saveLibraryArticle(fresh))) return null;
      openInPage(fresh);
      view.showOpenedState();
      view.renderLibrary();
      view.closeArticles();
      return () => view.focusTitle();
    });
  }

  function renameArticle(id) {
    if (stopped()) return Promise.resolve(false);
    const entry = stored(id);
    if (!entry) return Promise.resolve(false);
    const answer = view.askTitle(entry.title);
    if (answer === null || answer === undefined) return Promise.resolve(false);
    const title = cutTitle(wellFormed(String(answer)));
    return operation(async () => {
      if (!(await deps.leaveArticle())) return null;
      const current = stored(id);
      if (!current) return null;
      const renamed = { ...edClone(current), title, updatedAt: now() };
      if (!(await persistence.saveLibraryArticle(renamed))) return null;
      if (page.state && page.state.id === id) {
        page.state.title = title;
        view.showTitle(title);
      }
      view.renderLibrary();
      return () => view.focusRow(id);
    });
  }

  // trash: true moves the article to the trash, false restores it.
  function setTrashed(id, trash) {
    if (stopped()) return Promise.resolve(false);
    return operation(async () => {
      if (!(await deps.leaveArticle())) return null;
      const current = stored(id);
      if (!current) return null;
      const time = now();
      const changed = { ...edClone(current), trashedAt: trash ? time : null, updatedAt: time };
      if (!(await persistence.saveLibraryArticle(changed))) return null;
      if (trash && page.state && page.state.id === id) {
        // The first one in the library's own order; a fresh one is stored
        // only once it is changed.
        const next = page.articles.find((article) => !isTrashed(article));
        const article = next ? edClone(next) : freshDoc(profile(), now());
        if (next) persistence.acknowledgeEditorial(article);
        openArticle(article, page);
        deps.loadDocIntoUI();
        view.setView('write');
        view.runAnalysis();
        view.showOpenedState();
      }
      view.libraryStatus(trash ? LIBRARY_TEXTS.trashed : LIBRARY_TEXTS.restored);
      view.renderLibrary();
      return () => view.focusTrashToggle();
    });
  }

  function importedArticle(name, content) {
    const article = freshDoc(profile(), now());
    // A lone surrogate would make the host refuse every save of the article.
    article.body = wellFormed(importedBody(content));
    article.title = importedTitle(wellFormed(name));
    return article;
  }

  // The text of a chosen file becomes a new article. Inside the shell it is
  // stored in the library first; in web mode it replaces the one draft.
  async function importArticleContent(name, content) {
    if (typeof name !== 'string' || typeof content !== 'string') throw new TypeError(LIBRARY_TEXTS.importFailed);
    const article = importedArticle(name, content);
    if (!deps.host()) {
      openArticle(article, page);
      deps.loadDocIntoUI();
      markEdited(page);
      view.setView('write');
      view.runAnalysis();
      persistence.store.save();
      return true;
    }
    if (stopped()) {
      view.notice(LIBRARY_TEXTS.importBusy);
      return false;
    }
    let imported = false;
    await operation(async () => {
      if (!(await deps.leaveArticle())) return null;
      if (!(await persistence.saveLibraryArticle(article))) return null;
      openArticle(edClone(article), page);
      deps.loadDocIntoUI();
      view.setView('write');
      view.runAnalysis();
      persistence.setSaveState('Saved');
      imported = true;
      return null;
    });
    return imported;
  }

  return { operation, switchArticle, newArticle, renameArticle, setTrashed, importArticleContent };
}
