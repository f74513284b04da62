// The private session switch: writes allowed before it finish first, then the
// epoch moves so nothing asked for under the old setting is written after.

export const PRIVATE_TEXTS = Object.freeze({
  on: 'Private session — not saved',
  settingsOn: 'Private session: changes are temporary and are not saved.',
  off: 'Private session ended — saving enabled according to Autosave',
});

// deps: page, persistence (flushPendingSaves, queue, raiseEpoch, setSaveState,
// preferenceStatus, scheduleSave, schedulePrefs), setWorkspaceBusy(busy),
// showSwitch(on) (puts the switch to the given state).
export function createPrivateSwitch({ page, persistence, setWorkspaceBusy, showSwitch }) {
  return async function setPrivateSession(on) {
    if (page.transitioning || page.closePending) {
      showSwitch(page.prefs.privateSession === true);
      return;
    }
    page.transitioning = true;
    setWorkspaceBusy(true);
    try {
      // Pending debounced saves join the queue while they may still write.
      await persistence.flushPendingSaves();
      await persistence.queue.idle();
      persistence.raiseEpoch();
      page.prefs.privateSession = on === true;
      if (page.prefs.privateSession) {
        persistence.setSaveState(PRIVATE_TEXTS.on);
        persistence.preferenceStatus(PRIVATE_TEXTS.settingsOn, false);
      } else {
        persistence.setSaveState(PRIVATE_TEXTS.off);
        if (page.dirty) persistence.scheduleSave();
        persistence.schedulePrefs();
      }
    } finally {
      page.transitioning = false;
      setWorkspaceBusy(false);
      showSwitch(page.prefs.privateSession === true);
    }
  };
}
