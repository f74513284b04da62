// What the editor and the review need from saving and workspace memory. The
// storage adapter fills these in with `provideSaving`; until it does, an
// edit only marks the article changed and nothing is written anywhere.
import { byId } from './dom.js';
import { editorialProblem as articleProblem } from './persist/articles.js';
import { page } from './page-state.js';

const saving = {
  markDirty() {
    page.dirty = true;
  },
  scheduleSave() {},
  setSaveState(text) {
    const line = byId("statusSave");
    line.textContent = text;
    line.dataset.failed = String(/failed|unavailable|unreadable/i.test(text));
  },
  // Empty when the article's working material is valid.
  editorialProblem(article) {
    return articleProblem(article, page.editorialSources);
  },
  rememberWorkspace() {},
  schedulePrefs() {},
};

export function provideSaving(impl) {
  Object.assign(saving, impl);
}

export const markDirty = () => saving.markDirty();
export const scheduleSave = () => saving.scheduleSave();
export const setSaveState = (text) => saving.setSaveState(text);
export const editorialProblem = (article) => saving.editorialProblem(article);
export const rememberWorkspace = () => saving.rememberWorkspace();
export const schedulePrefs = () => saving.schedulePrefs();
