// The Articles dialog's two tabs and the article list: rows with an open
// button and a menu of actions, a search over titles and the trash view.
// Every title enters the page as text. What the rows' actions do comes in
// through `wireLibraryPanel`.

import { byId } from '../common/dom.js';
import { page, shell } from '../common/page-state.js';
import { emptyListText, libraryRows, rowDate, titleOrUntitled } from './library-model.js';

const TABS = { articles: 'Your articles', outline: 'Article outline' };

let currentTab = 'articles';
let actions = { open() {}, rename() {}, trash() {}, restore() {}, create() {} };
let dateFormat = null;

function formatDate(date) {
  if (!dateFormat) dateFormat = new Intl.DateTimeFormat(undefined, { dateStyle: 'medium', timeStyle: 'short' });
  return dateFormat.format(date);
}

function button(text, action, id, label) {
  const el = document.createElement('button');
  el.type = 'button';
  el.textContent = text;
  el.dataset.action = action;
  el.dataset.id = id;
  if (label) el.setAttribute('aria-label', label);
  return el;
}

function row(article, trash) {
  const title = titleOrUntitled(article.title);
  const item = document.createElement('li');
  item.className = 'library-item';
  const open = button('', 'open', article.id, `Open ${title}`);
  open.className = 'library-row';
  const name = document.createElement('strong');
  name.textContent = title;
  open.append(name, ` · ${rowDate(article.updatedAt, formatDate)}`);
  open.disabled = trash;
  if (page.state && page.state.id === article.id) open.setAttribute('aria-current', 'true');
  const menu = document.createElement('details');
  menu.className = 'library-actions';
  const summary = document.createElement('summary');
  summary.textContent = 'Actions';
  summary.setAttribute('aria-label', `Actions for ${title}`);
  menu.append(summary);
  if (!trash) menu.append(button('Rename', 'rename', article.id, `Rename ${title}`));
  const toggle = trash ? 'Restore' : 'Move to trash';
  menu.append(button(toggle, trash ? 'restore' : 'trash', article.id, `${toggle}: ${title}`));
  item.append(open, menu);
  return item;
}

// A long list is put in a page of rows at a time: laying out a thousand
// rows takes the web view far longer than the writer should wait for the
// dialog. The next page joins when the end of the list scrolls near.
const PAGE_ROWS = 50;
const NEAR_END_PX = 400;
let pending = { articles: [], trash: false };

const moreMarker = () => byId("libraryList").querySelector(':scope > .library-more');

function appendRows() {
  const list = byId("libraryList");
  const marker = moreMarker();
  if (marker) marker.remove();
  const batch = pending.articles.splice(0, PAGE_ROWS);
  list.append(...batch.map((article) => row(article, pending.trash)));
  if (pending.articles.length === 0) return;
  const more = document.createElement('li');
  more.className = 'library-more';
  more.setAttribute('aria-hidden', 'true');
  list.append(more);
}

function nearEnd() {
  const marker = moreMarker();
  const dialog = byId("workspaceDialog");
  if (!marker || !dialog.open) return false;
  return marker.getBoundingClientRect().top <= dialog.getBoundingClientRect().bottom + NEAR_END_PX;
}

function fillToEnd() {
  while (nearEnd()) appendRows();
}

// Rebuilds the list from `page.articles`; nothing before the library is loaded.
export function renderLibrary() {
  if (page.libraryReady !== true) return;
  const list = byId("libraryList");
  const trash = byId("libraryTrash").checked;
  const rows = libraryRows(page.articles, { query: byId("librarySearch").value, trash });
  pending = { articles: rows, trash };
  list.replaceChildren();
  if (rows.length === 0) {
    const empty = document.createElement('li');
    empty.className = 'library-empty muted';
    empty.textContent = emptyListText(trash);
    list.append(empty);
    return;
  }
  appendRows();
  // A list shorter than the dialog cannot be scrolled to ask for more.
  requestAnimationFrame(fillToEnd);
}

// tab: "articles" or "outline".
export function showNavigation(tab) {
  currentTab = tab === 'outline' ? 'outline' : 'articles';
  const articles = currentTab === 'articles';
  const adapter = shell();
  byId("libraryPanel").hidden = !(articles && page.libraryReady === true);
  byId("portableLibrary").hidden = !(articles && !(adapter && adapter.library === true));
  byId("outlinePanel").hidden = articles;
  byId("navArticles").setAttribute('aria-pressed', String(articles));
  byId("navOutline").setAttribute('aria-pressed', String(!articles));
  byId("workspaceHeading").textContent = TABS[currentTab];
  if (articles) renderLibrary();
}

// The tab on show again, after the library was loaded or came back.
export function refreshNavigation() {
  showNavigation(currentTab);
}

function onListClick(event) {
  const target = event.target.closest('button[data-action]');
  if (!target || target.disabled) return;
  const { action, id } = target.dataset;
  if (Object.hasOwn(actions, action)) actions[action](id);
}

// handlers: open(id), rename(id), trash(id), restore(id), create().
export function wireLibraryPanel(handlers) {
  actions = { ...actions, ...handlers };
  byId("libraryList").addEventListener('click', onListClick);
  byId("workspaceDialog").addEventListener('scroll', fillToEnd, { passive: true });
  byId("librarySearch").addEventListener('input', renderLibrary);
  byId("libraryTrash").addEventListener('change', renderLibrary);
  byId("libraryNew").addEventListener('click', () => actions.create());
  byId("navArticles").addEventListener('click', () => showNavigation('articles'));
  byId("navOutline").addEventListener('click', () => showNavigation('outline'));
}
