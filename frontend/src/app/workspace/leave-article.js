// Leaving the open article: its changes are stored, or the writer decides
// whether to keep working, save or discard them. Everything it touches comes
// in through `deps`, so it runs under Node with doubles.
import { markSaved } from '../common/article-state.js';

export const LEAVE_TEXTS = Object.freeze({
  composing: 'Finish composing this passage before switching articles.',
  changedWhileSaving: 'The article changed while saving. Stay here until the latest changes are saved.',
  privateMessage: 'This private writing has not been saved. Export it from More before discarding if you want a copy.',
  message: 'Your latest changes have not been saved. You can keep working, save, or discard this working copy.',
});

// deps: page, persistence (cancelSaveTimer, queue, store, explicitArticleSave),
// chooseLeave(message, variant), notice(text), rememberWorkspace(), and
// desk() (the writing-desk panel, or null while there is none).
export function createLeaveArticle(deps) {
  const leave = createLeave(deps);
  return async function leaveArticle() {
    const outcome = await leave();
    if (outcome === 'changed') deps.notice(LEAVE_TEXTS.changedWhileSaving);
    return outcome === 'left';
  };
}

// The same decision with its reason: "left", "stay", or "changed" (the article
// was stored but changed again while the save ran).
export function createLeave({ page, persistence, chooseLeave, notice, rememberWorkspace, desk = () => null }) {
  return async function leave() {
    if (page.composing) {
      notice(LEAVE_TEXTS.composing);
      return 'stay';
    }
    // Unfinished desk fields: the desk asks its closing question, even under
    // the workspace lock of the operation that is leaving; Cancel stays.
    const panel = desk();
    if (panel && panel.hasUnsaved() && (await panel.close({ leaving: true })) !== true) return 'stay';
    rememberWorkspace();
    // An edit younger than the save delay is stored now rather than lost.
    persistence.cancelSaveTimer();
    await persistence.queue.idle();
    if (!page.dirty) return 'left';
    if (page.prefs.autosave !== false && !page.prefs.privateSession) {
      const stored = await persistence.store.save();
      if (stored === true) return page.dirty ? 'changed' : 'left';
    }
    const message = page.prefs.privateSession ? LEAVE_TEXTS.privateMessage : LEAVE_TEXTS.message;
    const choice = await chooseLeave(message, 'article');
    if (choice === 'save') {
      const stored = await persistence.explicitArticleSave();
      return stored === true && !page.dirty ? 'left' : 'stay';
    }
    if (choice === 'discard') {
      markSaved(page);
      return 'left';
    }
    return 'stay';
  };
}
