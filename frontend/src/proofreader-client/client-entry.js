// The page's proofreader client as window globals: the worker's address,
// relative to the page (in the host the embedded "/proofreader-worker.js"),
// and the client, which starts that worker on its warm-up or first check.
import { createProofreader } from './proofreader-client.js';

window.QuorvelProofreaderUrl = './proofreader-worker.js';
window.QuorvelProofreader = createProofreader({
  createWorker: () => new Worker(window.QuorvelProofreaderUrl),
});
