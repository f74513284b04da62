// Clearing all local data after a confirmation inside the Settings dialog,
// and the honest account of what the store could and could not remove.

import { reportError } from '../common/page-errors.js';
import { markEdited } from '../common/article-state.js';

export const CLEAR_TEXTS = Object.freeze({
  clearing: 'Clearing local data…',
  partly: 'Local data was partly cleared. ',
  nothing: 'Local data could not be cleared. ',
  completed: ' removals completed; ',
  failed: ' removals failed. ',
  unknown: ' storage locations could not be checked; no removal was attempted there. ',
  unchanged: 'Your writing is unchanged in the editor; export it to keep a copy.',
  cleared: 'Local data cleared.',
  clearedState: 'Local data cleared',
  commandFailed: 'Local data could not be completely cleared. Your writing is unchanged in the editor; some files may have been removed. Export your article to keep a copy.',
});

const listOf = (report, key) => (report && Array.isArray(report[key]) ? report[key] : []);

// The clear status for a report that is not complete.
export function incompleteClearText(report) {
  const removed = listOf(report, 'removed');
  const failed = listOf(report, 'failed');
  const unknown = listOf(report, 'unknown');
  const lead = report.status === 'partial' || removed.length > 0 ? CLEAR_TEXTS.partly : CLEAR_TEXTS.nothing;
  const unchecked = unknown.length > 0 ? unknown.length + CLEAR_TEXTS.unknown : '';
  return lead + removed.length + CLEAR_TEXTS.completed + failed.length + CLEAR_TEXTS.failed + unchecked + CLEAR_TEXTS.unchanged;
}

// deps: page, persistence (raiseEpoch, cancelSaveTimer, queue, store,
// setSaveState), setWorkspaceBusy(busy), status ({ show(text, busy), busy(on) }: the
// clear status line, focused when the Settings dialog is open),
// confirmation ({ isOpen(), close() }), startFresh() (an empty library and a
// fresh article in the page), resetProofreader(), raiseRestoreRevision(),
// showLibraryLocation() (async; the location line after a complete clear,
// which leaves no folder configured).
export function createClearData(deps) {
  const { page, persistence, setWorkspaceBusy, status, confirmation } = deps;

  async function removeEverything() {
    await persistence.queue.idle();
    let report;
    try {
      report = await persistence.store.clear();
    } catch (error) {
      reportError('clearing local data', error);
      status.show(CLEAR_TEXTS.commandFailed, false);
      markEdited(page);
      return;
    }
    if (!report || report.status !== 'complete') {
      status.show(incompleteClearText(report || {}), false);
      markEdited(page);
      return;
    }
    deps.resetProofreader();
    deps.startFresh();
    page.localDataCleared = true;
    await deps.showLibraryLocation();
    status.show(CLEAR_TEXTS.cleared, false);
    persistence.setSaveState(CLEAR_TEXTS.clearedState);
  }

  return async function clearAllLocalData() {
    if (!confirmation.isOpen()) return;
    confirmation.close();
    if (page.transitioning || page.clearing || page.closePending) return;
    page.transitioning = true;
    page.clearing = true;
    // Raised before the wait: writes still queued under the old data write nothing.
    persistence.raiseEpoch();
    deps.raiseRestoreRevision();
    persistence.cancelSaveTimer();
    setWorkspaceBusy(true);
    status.show(CLEAR_TEXTS.clearing, true);
    try {
      await removeEverything();
    } catch (error) {
      // A failure putting the fresh article in place still leaves the writing
      // in the editor; it is stored again at the next save.
      reportError('clearing local data: starting afresh', error);
      status.show(CLEAR_TEXTS.commandFailed, false);
      markEdited(page);
    } finally {
      status.busy(false);
      page.clearing = false;
      page.transitioning = false;
      setWorkspaceBusy(false);
    }
  };
}
