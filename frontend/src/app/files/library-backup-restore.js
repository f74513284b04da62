// Backing up the whole library into one file and restoring a backup article
// by article, with the writer's choice for ids that already exist. The file
// dialogs, the file reader and the page's surfaces come in through `deps`,
// so the whole of it runs under Node with doubles.

import { LIBRARY_BACKUP_APP, LIBRARY_BACKUP_VERSION, validateLibraryBackup } from '../../article/article.js';
import { edClone, edImportWorkingCopy } from '../../article/editorial.js';
import { reportError } from '../common/page-errors.js';
import { cleanArticle, newId } from '../persist/articles.js';
import { presentationPrefs, reviewSettingKeys, sanitizePrefs } from '../common/preferences.js';
import { isPlainRecord, ownValue } from '../common/safe-copy.js';
import { writerMessage } from '../common/messages.js';
import { savedName } from '../common/downloads.js';

export const BACKUP_FILE = 'quorvel-library.json';
export const RESTORE_TEXTS = Object.freeze({
  backupSaved: 'Library backup saved, including trash and settings.',
  backupCancelled: 'Backup cancelled.',
  backupFailed: 'Backup failed. Your library is still on this device.',
  summaryArticles: ' articles, including trash. ',
  summaryExisting: ' existing IDs. Settings are included; choose whether to restore them.',
  unreadable: 'Could not read this backup. Nothing changed.',
  readFailed: 'Could not read the backup. Nothing changed.',
  importing: 'Importing articles…',
  didNotStart: 'Import did not start. 0 articles imported; 0 skipped. Current preferences retained.',
  interrupted: 'Import interrupted: ',
  imported: ' articles imported; ',
  skipped: ' skipped. ',
  savingFailed: 'Saving failed. Existing articles were kept. Current preferences retained.',
  prefsFailed: 'Preferences could not be saved. Current preferences retained.',
  allSkipped: 'All articles skipped. ',
  complete: 'Import complete. ',
  prefsRestored: 'Writing preferences restored.',
  prefsRetained: 'Current preferences retained.',
});

// Whether a restore of a backup holding this article would take it.
function restorable(article) {
  try {
    validateLibraryBackup({ app: LIBRARY_BACKUP_APP, version: LIBRARY_BACKUP_VERSION, articles: [article] });
    return true;
  } catch {
    // A question, not a failure: the article is one the restore refuses.
    return false;
  }
}

// A backup holding even one article that the restore refuses is refused
// whole: the writer is told, while the file may still be the only copy
// off this device.
export function unrestorableText(articles) {
  const count = articles.filter((article) => !restorable(article)).length;
  if (count === 0) return '';
  if (count === 1) {
    return ' 1 article in it cannot be restored, so this backup will be refused on restore; export its complete working copy.';
  }
  return ` ${count} articles in it cannot be restored, so this backup will be refused on restore; export their complete working copies.`;
}

export function restoreSummary(articles, library) {
  const ids = new Set(library.map((article) => article.id));
  const existing = articles.filter((article) => ids.has(article.id)).length;
  return articles.length + RESTORE_TEXTS.summaryArticles + existing + RESTORE_TEXTS.summaryExisting;
}

const counts = (imported, skipped) => imported + RESTORE_TEXTS.imported + skipped + RESTORE_TEXTS.skipped;

// deps:
// - page, persistence (queue, raiseEpoch, saveLibraryArticle,
//   queueNativePreferences), state ({ revision, pending }: the restore-read
//   revision and the checked backup waiting for "Import articles");
// - leaveArticle() (promise of boolean), operation(body) (the workspace
//   lock), saveFile(name, text) (the host's save dialog), readText(file)
//   (promise of the file's text), parse(text) (JSON as it may enter the
//   page), now() (ISO 8601 text), newId() (an article id);
// - view: importStatus(text), importBusy(on), listStatus(text), showChoices(summary),
//   hideChoices(), choices() ({ conflict: "copy" or "skip", settings }),
//   focusConflict(), focusRestore(), focusStatus(), renderLibrary(),
//   applyPrefs(), setView(view).
export function createLibraryBackupRestore(deps) {
  const { page, persistence, state, view } = deps;
  const now = deps.now || (() => new Date().toISOString());
  const makeId = deps.newId || newId;
  const busy = () => page.transitioning || page.closePending;

  function dropPending() {
    state.pending = null;
    view.hideChoices();
  }

  async function backUp() {
    if (busy()) return;
    view.importStatus('');
    if (!(await deps.leaveArticle())) return;
    await persistence.queue.idle();
    const { articles } = page;
    const backup = {
      app: LIBRARY_BACKUP_APP,
      version: LIBRARY_BACKUP_VERSION,
      exportedAt: now(),
      articles,
      settings: { prefs: presentationPrefs(page.prefs) },
    };
    const text = JSON.stringify(backup, null, 2);
    let answer;
    try {
      answer = await deps.saveFile(BACKUP_FILE, text);
    } catch (error) {
      reportError('backing up the library', error);
      view.listStatus(RESTORE_TEXTS.backupFailed);
      return;
    }
    view.listStatus(savedName(answer, BACKUP_FILE) ? RESTORE_TEXTS.backupSaved + unrestorableText(articles) : RESTORE_TEXTS.backupCancelled);
  }

  // A backup file chosen in the picker (none when the choice was empty).
  async function chooseFile(file) {
    if (busy()) return;
    state.revision += 1;
    const revision = state.revision;
    if (!file) return;
    dropPending();
    view.importStatus('');
    let text;
    try {
      text = await deps.readText(file);
    } catch (error) {
      reportError('restoring a library backup: reading the file', error);
      if (state.revision === revision && !page.transitioning) view.importStatus(RESTORE_TEXTS.readFailed);
      return;
    }
    if (state.revision !== revision || busy()) return;
    let backup;
    try {
      backup = deps.parse(text);
      validateLibraryBackup(backup);
    } catch (error) {
      reportError('restoring a library backup: the file was refused', error);
      view.importStatus(writerMessage(error, RESTORE_TEXTS.unreadable));
      return;
    }
    state.pending = backup;
    view.showChoices(restoreSummary(backup.articles, page.articles));
    view.focusConflict();
  }

  function cancel() {
    if (busy()) return;
    state.revision += 1;
    dropPending();
    view.focusRestore();
  }

  // The Articles dialog closed: a backup still being read is ignored.
  function articlesClosed() {
    state.revision += 1;
    if (!page.transitioning) dropPending();
  }

  function restoredPrefs(backup) {
    const settings = ownValue(backup, 'settings');
    const stored = ownValue(settings, 'prefs');
    if (!isPlainRecord(settings) || stored === undefined || stored === null) return null;
    const next = sanitizePrefs(stored, page.prefs);
    // The private session and the open article's review settings stay.
    next.privateSession = page.prefs.privateSession;
    for (const key of reviewSettingKeys) next[key] = edClone(page.prefs[key]);
    return next;
  }

  async function importArticles(backup, { conflict, settings }) {
    view.importStatus(RESTORE_TEXTS.importing);
    view.importBusy(true);
    view.focusStatus();
    if (!(await deps.leaveArticle())) {
      view.importStatus(RESTORE_TEXTS.didNotStart);
      return;
    }
    let imported = 0;
    let skipped = 0;
    try {
      for (const stored of backup.articles) {
        let article = cleanArticle(edClone(stored), page.editorialSources, now());
        if (page.articles.some((existing) => existing.id === article.id)) {
          if (conflict === 'skip') {
            skipped += 1;
            continue;
          }
          // Both stay: the incoming one under a new id, out of the trash.
          article = edImportWorkingCopy({ app: 'quorvel-article', version: 1, article }, makeId());
        }
        if (!(await persistence.saveLibraryArticle(article))) {
          view.importStatus(RESTORE_TEXTS.interrupted + counts(imported, skipped) + RESTORE_TEXTS.savingFailed);
          return;
        }
        imported += 1;
      }
      const next = settings ? restoredPrefs(backup) : null;
      if (next) {
        try {
          await persistence.queueNativePreferences(next);
        } catch (error) {
          reportError('restoring a library backup: saving the preferences', error);
          view.importStatus(counts(imported, skipped) + RESTORE_TEXTS.prefsFailed);
          return;
        }
        page.prefs = next;
        view.applyPrefs();
        view.setView(next.review);
      }
      dropPending();
      const lead = imported === 0 && skipped > 0 ? RESTORE_TEXTS.allSkipped : RESTORE_TEXTS.complete;
      view.importStatus(lead + counts(imported, skipped) + (next ? RESTORE_TEXTS.prefsRestored : RESTORE_TEXTS.prefsRetained));
    } catch (error) {
      reportError('restoring a library backup', error);
      view.importStatus(RESTORE_TEXTS.interrupted + counts(imported, skipped) + RESTORE_TEXTS.prefsRetained);
    }
  }

  function restore() {
    if (!state.pending || busy()) return Promise.resolve(false);
    const backup = edClone(state.pending);
    const choices = view.choices();
    return deps.operation(async () => {
      state.revision += 1;
      // Saves queued before the restore write nothing when their turn comes.
      persistence.raiseEpoch();
      page.importing = true;
      try {
        await importArticles(backup, choices);
      } finally {
        view.renderLibrary();
        view.importBusy(false);
        page.importing = false;
      }
      return null;
    });
  }

  return { backUp, chooseFile, cancel, articlesClosed, restore };
}
