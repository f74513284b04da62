// The article list and imported articles as plain data: which articles a
// search shows and in what order, the texts of a row, the title and body an
// imported file gives, and whether replacing the draft would lose anything.
// Pure; the page renders what these answer.

import { cutUtf16 } from '../../article/utf16.js';
import { isTrashed } from '../persist/articles.js';

export const TITLE_LIMIT = 120;
export const UNTITLED = 'Untitled';
export const UNKNOWN_DATE = 'Unknown date';

export const titleOrUntitled = (title) => (title ? title : UNTITLED);

// Titles are cut by UTF-16 units, never between the halves of a pair: a lone
// surrogate would make the host refuse every later save of the article.
export const cutTitle = (title) => cutUtf16(title, TITLE_LIMIT);

// The articles of one view (the trash or the rest) whose title, or "Untitled",
// contains the query in any letter case; latest `updatedAt` first, compared
// as text, ties in library order.
export function libraryRows(articles, { query = '', trash = false } = {}) {
  const needle = query.toLowerCase();
  const shown = articles.filter((article) => isTrashed(article) === trash
    && titleOrUntitled(article.title).toLowerCase().includes(needle));
  const stamp = (article) => (typeof article.updatedAt === 'string' ? article.updatedAt : '');
  return shown
    .map((article) => ({ article, stamp: stamp(article) }))
    .sort((a, b) => (a.stamp < b.stamp ? 1 : a.stamp > b.stamp ? -1 : 0))
    .map((row) => row.article);
}

// `format` turns a valid Date into local text (one formatter for the whole
// list: making one per row is what makes a long list slow).
export function rowDate(updatedAt, format) {
  const time = typeof updatedAt === 'string' && updatedAt ? Date.parse(updatedAt) : Number.NaN;
  return Number.isNaN(time) ? UNKNOWN_DATE : format(new Date(time));
}

export function emptyListText(trash) {
  return trash ? 'Trash is empty.' : 'No matching articles. Create one to start writing.';
}

const TEXT_EXTENSION = /\.(?:txt|md|markdown)$/i;

// The file name without one final text or Markdown extension, cut to a title.
export function importedTitle(name) {
  return cutTitle(String(name).replace(TEXT_EXTENSION, ''));
}

// The file's text as the canonical body: line endings as they are; only one
// leading byte-order mark goes, which is an encoding mark and not writing.
export function importedBody(content) {
  return content.charCodeAt(0) === 0xfeff ? content.slice(1) : content;
}

const DESK_LISTS = ['notes', 'cuts', 'keeps', 'preserves', 'checkpoints'];

// Whether replacing the article would lose something: unsaved changes, a
// title or a body, working material that does not validate (`problem`), or
// any desk material.
export function hasWorkingMaterial(article, { dirty = false, problem = '' } = {}) {
  if (dirty || problem || article.title || article.body) return true;
  const desk = article.editorial;
  if (!desk || typeof desk !== 'object') return false;
  if (desk.nextStep || (desk.alternative !== undefined && desk.alternative !== null)) return true;
  return DESK_LISTS.some((key) => Array.isArray(desk[key]) && desk[key].length > 0);
}
