// The dismissal keys of a result's notes and the migration of an article's
// older keys into keeps, run when a result arrives, before it is shown.
import { edEnsure } from '../../article/editorial.js';
import { byId } from '../common/dom.js';
import { pageEngine } from '../common/engine.js';
import { page } from '../common/page-state.js';
import { markEdited } from '../common/article-state.js';
import { newId } from '../persist/articles.js';
import { materialProblem } from './material-problem.js';
import { assignDismissalKeys, migrateDismissalKeys } from './keeps.js';

// A fresh working-material record: its id and the time, twice.
export function newRecord() {
  const now = new Date().toISOString();
  return { id: newId(), createdAt: now, updatedAt: now };
}

// Keys cost a copy of each note's paragraph, so a result gets them only
// when something reads them: stored keys to match, or an action on a note.
export function ensureKeys(result) {
  if (result._keysAssigned) return;
  assignDismissalKeys(result, byId("editor").value, pageEngine().dismissalKey);
  result._keysAssigned = true;
}

export function prepareNotes(result) {
  const article = page.state;
  if (!Array.isArray(article.dismissedNotes) || !article.dismissedNotes.length) return;
  ensureKeys(result);
  if (materialProblem(article)) return;
  // Only keys of notes with a passage move; the article changes only then.
  if (migrateDismissalKeys(article, edEnsure(article), result, newRecord)) markEdited();
}
