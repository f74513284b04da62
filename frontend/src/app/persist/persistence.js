// The storage adapter `store` and everything that writes through it: the
// ordered save queue with its persistence epoch, the article and preference
// debounces, the working-material guard, the save-state line and the storage
// notices. Host mode writes through the adapter object; web mode writes local
// storage synchronously. The page is reached only through `ui` and `desk`,
// so the whole of it runs under Node with doubles.

import { edClone, edReconcile } from '../../article/editorial.js';
import { cutUtf16 } from '../../article/utf16.js';
import { reportError, reportWarning } from '../common/page-errors.js';
import { editorialProblem as problemOf } from './articles.js';
import { createDebounce } from './debounce.js';
import { presentationPrefs } from '../common/preferences.js';
import { markEdited, markSaved } from '../common/article-state.js';
import { createSaveQueue } from './save-queue.js';
import { clearWeb, loadWeb, writeDraft, writePrefs } from './web-store.js';

export const ARTICLE_SAVE_DELAY = 800;
export const PREFS_SAVE_DELAY = 200;
// However steadily the writer types, a save starts at the latest this long
// after the first unsaved change.
export const SAVE_MAX_WAIT = 2000;
export const TEXTS = Object.freeze({
  saved: 'Saved',
  saving: 'Saving…',
  editing: 'Editing…',
  blocked: 'Saving blocked — export the complete working copy. ',
  autosaveOff: 'Autosave off',
  privateSession: 'Private session — not saved',
  storageUnavailable: 'Storage unavailable — export your article',
  hostFailed: 'Saving failed — export your article to keep a copy.',
  webFailed: 'Saving failed',
  banner: 'Library unavailable. Your writing is still here. Export a copy, or retry the original library location.',
  details: ' Details: ',
  prefsWithArticle: 'Your article was saved, but preferences could not be saved.',
  prefsFailedNotice: 'Preferences could not be saved. Your article is kept separately.',
  settingsPrivate: 'Private session: changes are temporary and are not saved.',
  settingsBlocked: 'Settings cannot be saved while the library is unavailable.',
  settingsSaving: 'Saving settings…',
  settingsSaved: 'Settings saved on this device.',
  settingsFailed: 'Settings could not be saved. Try changing a setting again. Your article is kept separately.',
  listPrivate: 'Leave private session before changing the saved library.',
  listFailed: 'Saving failed. Existing articles have been kept; export your current writing.',
  editorialNotice: 'Editorial material could not be read. Saving is blocked; export the complete working copy. ',
  deskUnsaved: 'Save unfinished desk fields before saving the article.',
});
const DETAILS_LIMIT = 350;

export function isFailedText(text) {
  return /failed|unavailable|unreadable/i.test(text);
}

function reasonText(reason) {
  if (typeof reason === 'string') return reason;
  if (reason && typeof reason.message === 'string') return reason.message;
  return '';
}

// The banner's text after a failed host save.
export function bannerWithDetails(reason) {
  const text = reasonText(reason);
  return text ? TEXTS.banner + TEXTS.details + cutUtf16(text, DETAILS_LIMIT) : TEXTS.banner;
}

const NO_DESK = Object.freeze({ dropCutPreview() {}, render() {} });

function replaceArticle(articles, doc) {
  const at = articles.findIndex((a) => a.id === doc.id);
  if (at >= 0) articles[at] = doc;
  else articles.push(doc);
}

// deps: page (the shared page variables), shell() (the adapter or null),
// storage() (local storage; may throw), ui (message surfaces), desk (the
// writing desk: dropCutPreview() and render()), timers
// (setTimeout/clearTimeout), now() (a monotonic clock in milliseconds).
export function createPersistence({ page, shell, storage, ui, desk = NO_DESK, timers = globalThis, now = () => performance.now() }) {
  const saveQueue = createSaveQueue();
  let persistenceEpoch = 0;
  const saveTimer = createDebounce({ delay: ARTICLE_SAVE_DELAY, maxWait: SAVE_MAX_WAIT, timers, now });
  const prefsTimer = createDebounce({ delay: PREFS_SAVE_DELAY, maxWait: SAVE_MAX_WAIT, timers, now });
  let preferencesStatusRevision = 0;
  let notice = null;

  const host = () => shell() !== null;
  const prefs = () => page.prefs;
  const writesBlocked = () => page.loadFailed === true || (host() && page.libraryReady !== true);

  function showStorageNotice(message, kind) {
    notice = { message, kind };
    ui.notice(message);
  }
  function clearStorageNotice(kind) {
    if (!notice || notice.kind !== kind) return;
    if (ui.noticeText() === notice.message) ui.notice('');
    notice = null;
  }
  // Another article is put into the page: what the notice line said about
  // actions on the one before goes; a storage notice still showing stays.
  function clearActionNotices() {
    if (notice && ui.noticeText() === notice.message) return;
    ui.notice('');
  }
  function setSaveState(text) {
    const failed = isFailedText(text);
    ui.saveState(text, failed);
    if (failed) showStorageNotice(text, 'article');
    else if (text === TEXTS.saved) clearStorageNotice('article');
  }
  function preferenceStatus(text, failed) {
    ui.preferenceStatus(text, failed === true);
  }
  // A message of the settings themselves (a refused value) is newer than
  // every save asked for before it: their late answers leave it standing.
  function settingsMessage(text, failed) {
    preferencesStatusRevision += 1;
    preferenceStatus(text, failed);
  }
  function setLibraryUnavailable(block) {
    if (!host()) return;
    if (block !== false) page.loadFailed = true;
    ui.showBanner(TEXTS.banner);
    ui.hidePortableHint();
  }
  function preferencesAnswer(result) {
    if (result && result.preferencesSaved === false) showStorageNotice(TEXTS.prefsWithArticle, 'preferences');
    else clearStorageNotice('preferences');
  }

  const editorialProblem = (article) => problemOf(article, page.editorialSources);

  function acknowledgeEditorial(article) {
    if (editorialProblem(article)) return;
    const checkpoints = article.editorial && Array.isArray(article.editorial.checkpoints)
      ? article.editorial.checkpoints.map((c) => c.id)
      : [];
    page.savedCheckpoints.set(article.id, checkpoints);
    desk.render();
  }

  function prepareEditorial() {
    desk.dropCutPreview();
    const article = page.state;
    const problem = editorialProblem(article);
    if (problem) {
      if (!page.editorialSources.has(article.id)) page.editorialSources.set(article.id, edClone(article));
      showStorageNotice(TEXTS.editorialNotice + problem, 'article');
      return;
    }
    try {
      edReconcile(article);
    } catch (error) {
      // An article whose anchors cannot be placed keeps them as they are.
      reportWarning('saving: placing the passage anchors', error);
    }
  }

  function editorialChanged() {
    page.state.updatedAt = new Date().toISOString();
    markEdited(page);
    page.localDataCleared = false;
    setSaveState(prefs().privateSession ? TEXTS.privateSession : TEXTS.editing);
    scheduleSave();
  }

  async function hostWrite(payload, remembered) {
    setSaveState(TEXTS.saving);
    const snapshot = JSON.stringify(payload.doc);
    return saveQueue.run(async () => {
      if (prefs().privateSession || persistenceEpoch !== remembered) return false;
      let result;
      try {
        result = await shell().saveDoc(payload);
      } catch (reason) {
        reportError('saving the article', reason);
        setLibraryUnavailable(false);
        setSaveState(TEXTS.hostFailed);
        ui.showBanner(bannerWithDetails(reason));
        return false;
      }
      ui.hideBanner();
      replaceArticle(page.articles, payload.doc);
      if (page.state && page.state.id === payload.doc.id && JSON.stringify(page.state) === snapshot) {
        setSaveState(TEXTS.saved);
        markSaved(page);
      }
      acknowledgeEditorial(payload.doc);
      preferencesAnswer(result);
      return true;
    });
  }

  function webWrite(payload) {
    try {
      writeDraft(storage(), payload.doc);
    } catch (error) {
      reportError('saving the draft', error);
      setSaveState(TEXTS.webFailed);
      return false;
    }
    setSaveState(TEXTS.saved);
    markSaved(page);
    acknowledgeEditorial(payload.doc);
    try {
      writePrefs(storage(), payload.prefs);
      clearStorageNotice('preferences');
    } catch (error) {
      reportError('saving the preferences with the draft', error);
      showStorageNotice(TEXTS.prefsWithArticle, 'preferences');
    }
    return true;
  }

  async function save(options = {}) {
    if (page.clearing) return false;
    // An editor that never showed the stored article would save other
    // writing over it.
    if (page.startArticleLoaded === false) {
      setSaveState(TEXTS.storageUnavailable);
      return false;
    }
    const problem = editorialProblem(page.state);
    if (problem) {
      setSaveState(TEXTS.blocked + problem);
      return false;
    }
    if (prefs().autosave === false && options.force !== true) {
      setSaveState(TEXTS.autosaveOff);
      return false;
    }
    if (prefs().privateSession) {
      setSaveState(TEXTS.privateSession);
      return false;
    }
    if (host() && writesBlocked()) {
      setSaveState(TEXTS.storageUnavailable);
      return false;
    }
    const payload = edClone({ doc: page.state, prefs: presentationPrefs(prefs()) });
    return host() ? hostWrite(payload, persistenceEpoch) : webWrite(payload);
  }

  function load() {
    const adapter = shell();
    if (adapter) return adapter.loadDoc();
    return loadWeb(storage());
  }

  function clear() {
    const adapter = shell();
    if (adapter) return adapter.clearAll();
    let local = null;
    try {
      local = storage();
    } catch (error) {
      // Told below: every key counts as one that could not be checked.
      reportError('clearing local data: reaching local storage', error);
    }
    return clearWeb(local);
  }

  const cancelSaveTimer = () => saveTimer.cancel();

  function scheduleSave() {
    if (page.clearing) return;
    const remembered = persistenceEpoch;
    saveTimer.request(() => {
      if (!page.clearing && persistenceEpoch === remembered) return save();
      return Promise.resolve(false);
    });
  }

  const prefsPaused = () => page.clearing || page.importing || page.closePending;

  function settlePrefs(ok, rememberedEpoch, revision) {
    if (prefs().privateSession || persistenceEpoch !== rememberedEpoch || revision !== preferencesStatusRevision) return;
    if (ok) {
      preferenceStatus(TEXTS.settingsSaved, false);
      clearStorageNotice('preferences');
    } else {
      preferenceStatus(TEXTS.settingsFailed, true);
      showStorageNotice(TEXTS.prefsFailedNotice, 'preferences');
    }
  }

  function writePrefsNow(rememberedEpoch, revision) {
    if (!host()) {
      let ok = true;
      try {
        writePrefs(storage(), presentationPrefs(prefs()));
      } catch (error) {
        reportError('saving the preferences', error);
        ok = false;
      }
      settlePrefs(ok, rememberedEpoch, revision);
      return Promise.resolve(ok);
    }
    return saveQueue.run(async () => {
      // Nothing is written over the stored preferences before they were read.
      if (prefs().privateSession || writesBlocked()) return false;
      try {
        await shell().savePrefs(presentationPrefs(prefs()));
      } catch (error) {
        reportError('saving the preferences', error);
        settlePrefs(false, rememberedEpoch, revision);
        return false;
      }
      settlePrefs(true, rememberedEpoch, revision);
      return true;
    });
  }

  function schedulePrefs() {
    if (page.initializing) return;
    if (prefs().privateSession) {
      preferenceStatus(TEXTS.settingsPrivate, false);
      return;
    }
    if (page.loadFailed) {
      preferenceStatus(TEXTS.settingsBlocked, true);
      return;
    }
    if (prefsPaused()) return;
    page.localDataCleared = false;
    const rememberedEpoch = persistenceEpoch;
    preferencesStatusRevision += 1;
    const revision = preferencesStatusRevision;
    preferenceStatus(TEXTS.settingsSaving, false);
    prefsTimer.request(() => {
      if (prefs().privateSession || prefsPaused() || persistenceEpoch !== rememberedEpoch) return Promise.resolve(false);
      return writePrefsNow(rememberedEpoch, revision);
    });
  }

  function queueNativePreferences(given) {
    const stored = presentationPrefs(given);
    const remembered = persistenceEpoch;
    return saveQueue.run(async () => {
      if (prefs().privateSession || persistenceEpoch !== remembered || writesBlocked()) return;
      await shell().savePrefs(stored);
    });
  }

  async function saveLibraryArticle(article) {
    if (page.libraryReady !== true || page.loadFailed || editorialProblem(article)) return false;
    if (prefs().privateSession) {
      ui.libraryStatus(TEXTS.listPrivate);
      return false;
    }
    const payload = edClone({ doc: article, prefs: presentationPrefs(prefs()) });
    const remembered = persistenceEpoch;
    return saveQueue.run(async () => {
      if (prefs().privateSession || persistenceEpoch !== remembered) return false;
      let result;
      try {
        result = await shell().saveDoc(payload);
      } catch (error) {
        reportError('saving a library article', error);
        setLibraryUnavailable(false);
        ui.libraryStatus(TEXTS.listFailed);
        return false;
      }
      preferencesAnswer(result);
      acknowledgeEditorial(payload.doc);
      replaceArticle(page.articles, payload.doc);
      return true;
    });
  }

  const explicitArticleSave = () => save({ force: true });

  // The More menu's "Save working copy": an explicit save now.
  function saveWorkingCopy({ deskUnsaved = false } = {}) {
    if (page.transitioning || page.closePending || page.composing) return Promise.resolve(false);
    if (deskUnsaved) {
      ui.notice(TEXTS.deskUnsaved);
      return Promise.resolve(false);
    }
    cancelSaveTimer();
    return explicitArticleSave();
  }

  function setAutosave(on) {
    prefs().autosave = on === true;
    if (!prefs().autosave) setSaveState(TEXTS.autosaveOff);
    else if (page.dirty) scheduleSave();
    schedulePrefs();
  }

  // Pending debounced saves go to the queue now, while they are still
  // allowed to write (before the private session starts, for one).
  function flushPendingSaves() {
    const pending = [];
    if (saveTimer.pending()) {
      cancelSaveTimer();
      pending.push(save());
    }
    if (prefsTimer.pending()) pending.push(prefsTimer.flush());
    return Promise.all(pending);
  }

  return {
    store: { load, save, clear },
    queue: saveQueue,
    epoch: () => persistenceEpoch,
    raiseEpoch() {
      persistenceEpoch += 1;
      return persistenceEpoch;
    },
    scheduleSave,
    schedulePrefs,
    cancelSaveTimer,
    flushPendingSaves,
    queueNativePreferences,
    saveLibraryArticle,
    explicitArticleSave,
    saveWorkingCopy,
    setAutosave,
    setSaveState,
    showStorageNotice,
    clearStorageNotice,
    clearActionNotices,
    preferenceStatus: settingsMessage,
    setLibraryUnavailable,
    editorialProblem,
    prepareEditorial,
    acknowledgeEditorial,
    editorialChanged,
  };
}
