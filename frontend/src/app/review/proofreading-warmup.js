// The offline checker takes a second or more to set up, so its worker starts
// as soon as an article with spelling or grammar on is opened (the page's
// start among them), alongside the first analysis instead of after it.
import { page } from '../common/page-state.js';

export function warmUpProofreading() {
  const proofreader = globalThis.QuorvelProofreader;
  if (!proofreader || typeof proofreader.warmUp !== 'function') return;
  if (page.prefs.spelling || page.prefs.grammar) proofreader.warmUp();
}
