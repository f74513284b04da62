// Putting the open article `page.state` into the page. Every loader (start-up,
// switching, a new article, the trash, import, the sample, restoring a
// checkpoint or a backup, clearing) goes through this one routine, so no
// loader can leave the previous article's desk, review or undo list behind.
// It neither runs the analysis nor restores the workspace position: each
// caller does what it needs.

import { byId } from '../common/dom.js';
import { loadIntoEditor, updateSampleVisibility } from '../editor/editor-input.js';
import { page } from '../common/page-state.js';
import { editorialDesk } from '../common/desk-state.js';
import { cleanArticle } from '../persist/articles.js';
import { persistence } from '../persist/page-persistence.js';
import { normalizeMode } from '../common/preferences.js';
import { markSaved, openArticle } from '../common/article-state.js';
import { loadReviewSettings } from '../persist/review-settings.js';
import { renderIgnoredRules } from '../review/ignored-rules.js';
import { warmUpProofreading } from '../review/proofreading-warmup.js';
import { applyPrefs, renderProfileControls, updateCustomNote } from '../settings/settings-controls.js';
import { closePreview } from '../views/views.js';

const direct = (fn) => fn();

function fillEditor() {
  const article = page.state;
  // Forgets the note, the analysis and the undo list of the article before.
  loadIntoEditor(article);
  byId("ignoredTerms").value = article.ignoredTerms.join(', ');
  byId("personalWords").value = article.personalWords.join(', ');
}

function normalizeArticle() {
  const article = page.state;
  article.modeId = normalizeMode(article.modeId);
  delete article.subject;
}

// options.step runs each step (start-up isolates them, so one failing never
// stops the rest); options.fromPrefs gives an article without review settings
// those of the stored preferences (start-up only).
export function loadDocIntoUI({ step = direct, fromPrefs = false } = {}) {
  // Whatever road the article came by, missing lists become empty ones here,
  // so nothing below can fail on them and show the article before instead.
  openArticle(cleanArticle(page.state, page.editorialSources));
  step(persistence.clearActionNotices);
  step(() => {
    // Unsaved desk fields belong to the article being replaced.
    const desk = editorialDesk();
    if (desk) desk.close({ force: true, discard: true });
  });
  step(persistence.prepareEditorial);
  step(() => loadReviewSettings(page, persistence.editorialProblem, { fromPrefs }));
  step(warmUpProofreading);
  step(applyPrefs);
  step(renderProfileControls);
  // The Read view would go on showing the article that was replaced.
  step(closePreview);
  step(fillEditor);
  step(normalizeArticle);
  step(updateCustomNote);
  step(renderIgnoredRules);
  step(updateSampleVisibility);
  markSaved();
}
