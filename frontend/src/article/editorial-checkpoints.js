// Checkpoints (named snapshots kept inside the article) and the staleness of
// the one alternative version.

import {
  edClone, edEmpty, edEnsure, edValidate, edValidateArticle, edValidateState, isObject,
} from './editorial-records.js';
import { edReconcile } from './editorial-anchors.js';

// Review state a snapshot carries when the article has it, in snapshot order.
const SNAPSHOT_FIELDS = [
  'modeId', 'reviewSettings', 'ruleOverrides', 'ignoredRuleIds', 'ignoredTerms',
  'personalWords', 'dismissedNotes',
];

const own = Object.prototype.hasOwnProperty;

function aloneInHistory(checkpoint) {
  const state = edEmpty();
  state.checkpoints = [checkpoint];
  return state;
}

export function edCheckpoint(article, name, id, time) {
  edValidateArticle(article);
  const snapshot = { title: article.title, body: article.body };
  for (const key of SNAPSHOT_FIELDS) {
    if (own.call(article, key)) snapshot[key] = edClone(article[key]);
  }
  const editorial = edClone(edEnsure(article));
  delete editorial.checkpoints;
  snapshot.editorial = editorial;
  const checkpoint = { id, name, createdAt: time, updatedAt: time, snapshot };
  // The snapshot is a copy of a validated article, so only the record's own
  // fields are new; checking them without the safe-value pass keeps the
  // record messages for an id, name or time that is not text.
  edValidateState(aloneInHistory(checkpoint));
  return checkpoint;
}

export function edRestoreCheckpoint(article, checkpoint) {
  edValidateArticle(article);
  edValidate(aloneInHistory(checkpoint));
  const restored = edClone(article);
  const history = edClone(edEnsure(article).checkpoints);
  for (const key of SNAPSHOT_FIELDS) delete restored[key];
  const { snapshot } = checkpoint;
  for (const key of ['title', 'body', ...SNAPSHOT_FIELDS, 'editorial']) {
    if (own.call(snapshot, key)) restored[key] = edClone(snapshot[key]);
  }
  restored.editorial.checkpoints = history;
  edReconcile(restored);
  return restored;
}

export function edAlternativeStale(article) {
  if (!isObject(article) || !isObject(article.editorial)) return false;
  const { alternative } = article.editorial;
  if (!isObject(alternative)) return false;
  return alternative.status !== 'draft'
    || alternative.articleId !== article.id
    || alternative.baseTitle !== article.title
    || alternative.baseBody !== article.body;
}
