// Why the open article's working material is not to be changed or trusted
// (the stored record it came from failed its check), or '' when it is sound:
// the store's own answer, read without going through the store.
import { page } from '../common/page-state.js';
import { editorialProblem } from '../persist/articles.js';

export const materialProblem = (article) => editorialProblem(article, page.editorialSources);
