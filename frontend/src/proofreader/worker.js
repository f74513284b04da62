// The proofreader worker script: the fetch guard first, so the checker's
// own loading already goes through it, then the message handler.
import { CHECKER } from './checker-notice.js';
import { checkerModuleAddress } from './checker-module.js';
import { createProofreaderEngine } from './engine.js';
import { installFetchGuard } from './fetch-guard.js';
import { createHarperChecker } from './harper-checker.js';
import { createJobHandler } from './job-handler.js';

installFetchGuard(self);
const moduleAddress = checkerModuleAddress(self.location.href);
async function createChecker() {
  if (!moduleAddress) throw new Error('The offline proofreading worker could not run.');
  return createHarperChecker(moduleAddress);
}
const { checkEnglish, getLinter, handOver, takeOver } = createProofreaderEngine({ createChecker, source: CHECKER.source });
self.addEventListener('message', createJobHandler({
  checkEnglish, warmUp: getLinter, handOver, takeOver, post: (reply) => self.postMessage(reply),
}));
