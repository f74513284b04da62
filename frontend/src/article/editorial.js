// The article's private working material: records and validation, passage
// anchors, checkpoints, the alternative and working copies. Pure functions
// over plain records; they change only the article passed to them.

export {
  edEmpty, edClone, edValidate, edValidateArticle, edEnsure,
  edObject, edString, edRecord, edValidateAnchor, edSafeJSON, edReviewFields,
  edValidateReviewSettings, edValidateState,
} from './editorial-records.js';
export {
  edAnchor, edRemap, edReconcile,
  edOccurrences, edContextMatches, edAttach, edAnchoredRecords,
} from './editorial-anchors.js';
export { edCheckpoint, edRestoreCheckpoint, edAlternativeStale } from './editorial-checkpoints.js';
export { edWorkingCopy, edImportWorkingCopy } from './editorial-working-copy.js';
