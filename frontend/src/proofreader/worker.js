// The proofreader worker script: the fetch guard first, so the checker's
// own loading already goes through it, then the message handler.
import { CHECKER } from './checker-notice.js';
import { createProofreaderEngine } from './engine.js';
import { installFetchGuard } from './fetch-guard.js';
import { createHarperChecker } from './harper-checker.js';
import { createJobHandler } from './job-handler.js';

installFetchGuard(self);
const { checkEnglish, getLinter } = createProofreaderEngine({ createChecker: createHarperChecker, source: CHECKER.source });
self.addEventListener('message', createJobHandler({ checkEnglish, warmUp: getLinter, post: (reply) => self.postMessage(reply) }));
