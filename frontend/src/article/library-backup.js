// The library backup: every article the page holds, the trash included, with
// the stored preferences. A backup is checked whole before any of it is
// imported.

import { edValidateArticle, isArticleId, isObject } from './editorial-records.js';

export const LIBRARY_BACKUP_APP = 'quorvel-library';
export const LIBRARY_BACKUP_VERSION = 2;

const NOT_A_BACKUP = 'Not a supported quorvel library backup.';
const BAD_ARTICLE = 'Backup contains an invalid or duplicate article. Nothing was imported.';

function headerHolds(article, seen) {
  if (!isObject(article) || !isArticleId(article.id) || seen.has(article.id)) return false;
  if (!['body', 'title', 'createdAt', 'updatedAt'].every((key) => typeof article[key] === 'string')) return false;
  const { trashedAt } = article;
  return trashedAt === undefined || trashedAt === null || typeof trashedAt === 'string';
}

export function validateLibraryBackup(backup) {
  if (!isObject(backup) || backup.app !== LIBRARY_BACKUP_APP
    || (backup.version !== 1 && backup.version !== 2) || !Array.isArray(backup.articles)) {
    throw new Error(NOT_A_BACKUP);
  }
  const seen = new Set();
  for (const article of backup.articles) {
    if (!headerHolds(article, seen)) throw new Error(BAD_ARTICLE);
    edValidateArticle(article);
    seen.add(article.id);
  }
  return backup.articles;
}
