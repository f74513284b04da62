// The page's half of the close handshake: the window may close only once the
// open article is stored (or knowingly discarded), the save queue has drained
// and the preferences are written. Any doubt answers false and the window
// stays; a later close request asks again.

import { reportError } from '../common/page-errors.js';
import { LEAVE_TEXTS } from './leave-article.js';

export const CLOSE_TEXTS = Object.freeze({
  wait: 'Please wait for the current library operation to finish.',
  prefsFailed: 'Your writing is protected separately. Preferences could not be saved. Retry, keep working, or exit without saving preferences.',
});

// Key presses made before the close request can reach the page after it:
// the web view hands them over one at a time while the request overtakes
// them. The handshake waits for a quiet editor first, and when writing still
// arrives during its saves it stores that too, a few rounds at most.
export const INPUT_QUIET_MS = 50;
const QUIET_CHECKS = 20;
const ROUNDS = 5;

// deps: page, persistence (queue, queueNativePreferences), host() (true inside
// the shell), leave() (leaving with its reason, see leave-article.js),
// chooseLeave(message, variant), notice(text), confirmation ({ isOpen(),
// close() }: the Clear-data confirmation), delay(ms) (a promise).
export function createPrepareClose({ page, persistence, host, leave, chooseLeave, notice, confirmation, delay }) {
  const articleText = () => JSON.stringify(page.state);
  // Workspace positions live in a Map, which JSON.stringify would show as {}.
  const prefsText = () => JSON.stringify(page.prefs, (key, value) => (value instanceof Map ? [...value] : value));

  async function inputQuiet() {
    for (let i = 0; i < QUIET_CHECKS; i += 1) {
      const before = articleText();
      await delay(INPUT_QUIET_MS);
      if (articleText() === before) return;
    }
  }

  // The preferences, written until what was written is what the page holds.
  // Answers "written", "given-up", "changed" or "refused".
  async function writePreferences(unchanged) {
    for (;;) {
      const snapshot = prefsText();
      let failed = false;
      try {
        await persistence.queueNativePreferences(page.prefs);
      } catch (error) {
        reportError('closing: saving the preferences', error);
        failed = true;
      }
      let choice = null;
      if (failed) {
        choice = await chooseLeave(CLOSE_TEXTS.prefsFailed, 'preferences');
        if (choice !== 'save' && choice !== 'discard') return 'refused';
      }
      // A decision about the preferences never discards writing done meanwhile.
      if (!unchanged()) return failed ? 'refused' : 'changed';
      if (choice === 'discard') return 'given-up';
      if (failed || prefsText() !== snapshot) continue;
      return 'written';
    }
  }

  // One round: "agreed", "refused", or "changed" (stored, then written to again).
  async function round() {
    const left = await leave();
    if (left !== 'left') return left === 'changed' ? 'changed' : 'refused';
    const article = articleText();
    const unchanged = () => !page.dirty && !page.transitioning && articleText() === article;
    // A preference write still waiting on its timer finds the close pending
    // and does nothing; the preferences are written below instead.
    await persistence.queue.idle();
    if (host() && !page.prefs.privateSession && !page.localDataCleared) {
      const written = await writePreferences(unchanged);
      if (written === 'refused' || written === 'changed') return written;
    }
    if (unchanged()) return 'agreed';
    return page.dirty && !page.transitioning ? 'changed' : 'refused';
  }

  async function agree() {
    await inputQuiet();
    for (let i = 0; i < ROUNDS; i += 1) {
      const outcome = await round();
      if (outcome !== 'changed') return outcome === 'agreed';
      if (page.transitioning) return false;
      await inputQuiet();
    }
    notice(LEAVE_TEXTS.changedWhileSaving);
    return false;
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
