// Settings → About: the sentence naming the offline checker and its version,
// and its notice with the licence text under "Third-party notices".
import { CHECKER_NOTICE, CHECKER_SENTENCE } from '../../proofreader/checker-notice.js';
import { byId } from '../common/dom.js';

export function showCheckerNotice() {
  byId("checkerLine").textContent = CHECKER_SENTENCE;
  byId("checkerNotice").textContent = CHECKER_NOTICE;
}
