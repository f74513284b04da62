// The working copy: one article with all its working material, packed into
// an envelope for a file and read back as a new article.

import {
  edClone, edEnsure, edValidateArticle, isArticleId, isObject,
} from './editorial-records.js';
import { edReconcile } from './editorial-anchors.js';

export const WORKING_COPY_APP = 'quorvel-article';

export function edWorkingCopy(article) {
  edValidateArticle(article);
  return { app: WORKING_COPY_APP, version: 1, article: edClone(article) };
}

export function edImportWorkingCopy(envelope, newId) {
  if (!isObject(envelope)) throw new Error('Working copy must be an object.');
  if (envelope.app !== WORKING_COPY_APP || envelope.version !== 1) {
    throw new Error('Not a supported quorvel working copy.');
  }
  edValidateArticle(envelope.article);
  if (!isArticleId(newId)) throw new Error('Invalid imported article ID.');
  const article = edClone(envelope.article);
  article.id = newId;
  delete article.trashedAt;
  const editorial = edEnsure(article);
  // A draft alternative stays applicable under the new id.
  const alternatives = [editorial.alternative,
    ...editorial.checkpoints.map((checkpoint) => checkpoint.snapshot.editorial.alternative)];
  for (const alternative of alternatives) {
    if (isObject(alternative)) alternative.articleId = newId;
  }
  edReconcile(article);
  return article;
}
