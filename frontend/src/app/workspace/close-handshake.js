// The page's half of the close handshake: the window may close only once the
// open article is stored (or knowingly discarded), the save queue has drained
// and the preferences are written. Any doubt answers false and the window
// stays; a later close request asks again.

export const CLOSE_TEXTS = Object.freeze({
  wait: 'Please wait for the current library operation to finish.',
  prefsFailed: 'Your writing is protected separately. Preferences could not be saved. Retry, keep working, or exit without saving preferences.',
});

// deps: page, persistence (queue, queueNativePreferences), host() (true inside
// the shell), leaveArticle(), chooseLeave(message, variant), notice(text),
// confirmation ({ isOpen(), close() }: the Clear-data confirmation).
export function createPrepareClose({ page, persistence, host, leaveArticle, chooseLeave, notice, confirmation }) {
  // The preferences, written until what was written is what the page holds.
  // Answers "written", "given-up" or "refused".
  async function writePreferences(unchanged) {
    for (;;) {
      const snapshot = JSON.stringify(page.prefs);
      let failed = false;
      try {
        await persistence.queueNativePreferences(page.prefs);
      } catch {
        failed = true;
      }
      let choice = null;
      if (failed) {
        choice = await chooseLeave(CLOSE_TEXTS.prefsFailed, 'preferences');
        if (choice !== 'save' && choice !== 'discard') return 'refused';
      }
      // A decision about the preferences never discards writing done meanwhile.
      if (!unchanged()) return 'refused';
      if (choice === 'discard') return 'given-up';
      if (failed || JSON.stringify(page.prefs) !== snapshot) continue;
      return 'written';
    }
  }

  async function agree() {
    if (!(await leaveArticle())) return false;
    const article = JSON.stringify(page.state);
    const unchanged = () => !page.dirty && !page.transitioning && JSON.stringify(page.state) === article;
    // A preference write still waiting on its timer finds the close pending
    // and does nothing; the preferences are written below instead.
    await persistence.queue.idle();
    if (host() && !page.prefs.privateSession && !page.localDataCleared) {
      if ((await writePreferences(unchanged)) === 'refused') return false;
    }
    return unchanged();
  }

  return async function prepareClose() {
    if (confirmation.isOpen()) {
      confirmation.close();
      return false;
    }
    if (page.transitioning || page.closePending) {
      notice(CLOSE_TEXTS.wait);
      return false;
    }
    page.closePending = true;
    try {
      return await agree();
    } finally {
      page.closePending = false;
    }
  };
}
