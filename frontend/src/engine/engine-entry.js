// Publishes the engine as the page global QuorvelEngine. The same bundle runs
// on the page and, unchanged, inside the analysis worker.
import { analyze, analyzeArticle } from './analyze.js';
import { createParagraphCache } from './paragraph-cache.js';
import { MODES, getMode } from './config.js';
import { ENGINE_VERSION, CONFIG_VERSION } from './version.js';
import { articleBlocks } from './article-blocks.js';
import { structureReport } from './structure-report.js';
import { correctionForIssue, dismissalKey } from './corrections.js';
import { exportArticle, validateLibraryBackup } from '../writer/article.js';
import {
  edEmpty, edClone, edValidate, edValidateArticle, edEnsure,
  edAnchor, edRemap, edReconcile,
  edCheckpoint, edRestoreCheckpoint, edAlternativeStale,
  edWorkingCopy, edImportWorkingCopy,
} from '../writer/editorial.js';
import {
  tsDisplay, tsSourceOffset, tsDisplayOffset, tsAcceptInput, tsLocalEnding,
} from '../writer/text-state.js';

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
