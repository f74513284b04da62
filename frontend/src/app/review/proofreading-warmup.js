// The offline checker takes a second or more to set up, so its worker starts
// as soon as an article with spelling or grammar on is opened (the page's
// start among them), alongside the first analysis instead of after it, and
// again at a keystroke once an idle worker was ended.
import { reportError } from '../common/page-errors.js';
import { page } from '../common/page-state.js';

export function warmUpProofreading() {
  const proofreader = globalThis.QuorvelProofreader;
  if (!proofreader || typeof proofreader.warmUp !== 'function') return;
  if (!page.prefs.spelling && !page.prefs.grammar) return;
  try {
    proofreader.warmUp();
  } catch (error) {
    // The review then says that spelling and grammar are unavailable (or
    // the next check fails); why goes here, since no check will carry it.
    reportError('review: spelling and grammar', error);
  }
}
