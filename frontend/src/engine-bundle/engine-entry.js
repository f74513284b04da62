// Publishes the engine as the page global QuorvelEngine. The same bundle runs
// on the page and, unchanged, inside the analysis worker.
import { analyze, analyzeArticle } from '../engine/analyze.js';
import { createParagraphCache } from '../engine/paragraph-cache.js';
import { MODES, getMode } from '../engine/config.js';
import { ENGINE_VERSION, CONFIG_VERSION } from '../engine/version.js';
import { articleBlocks } from '../engine/article-blocks.js';
import { structureReport } from '../engine/structure-report.js';
import { correctionForIssue, dismissalKey } from '../engine/corrections.js';
import { exportArticle, validateLibraryBackup } from '../article/article.js';
import {
  edEmpty, edClone, edValidate, edValidateArticle, edEnsure,
  edAnchor, edRemap, edReconcile,
  edCheckpoint, edRestoreCheckpoint, edAlternativeStale,
  edWorkingCopy, edImportWorkingCopy,
} from '../article/editorial.js';
import {
  tsDisplay, tsSourceOffset, tsDisplayOffset, tsAcceptInput, tsLocalEnding,
} from '../article/text-state.js';

globalThis.QuorvelEngine = Object.freeze({
  // Analysis engine
  analyze,
  analyzeArticle,
  createParagraphCache,
  structureReport,
  correctionForIssue,
  dismissalKey,
  articleBlocks,
  MODES,
  getMode,
  ENGINE_VERSION,
  CONFIG_VERSION,
  // Article and working-material model
  edEmpty,
  edClone,
  edValidate,
  edValidateArticle,
  edEnsure,
  edAnchor,
  edRemap,
  edReconcile,
  edCheckpoint,
  edRestoreCheckpoint,
  edAlternativeStale,
  edWorkingCopy,
  edImportWorkingCopy,
  tsDisplay,
  tsSourceOffset,
  tsDisplayOffset,
  tsAcceptInput,
  tsLocalEnding,
  exportArticle,
  validateLibraryBackup,
});
