// The page's one persistence instance over the real surfaces: the save-state
// line, the notice line, the Settings status, the article-list status and
// the library banner.

import { byId, setText } from '../common/dom.js';
import { page, shell } from '../common/page-state.js';
import { dropCutPreview, renderDesk } from '../common/desk-state.js';
import { createPersistence } from './persistence.js';

// The banner's contents, added under the masthead's recovery box.
function buildBanner() {
  const box = byId("libraryRecovery");
  if (box.dataset.built === 'true') return box;
  box.setAttribute('role', 'region');
  box.setAttribute('aria-label', 'Library recovery');
  const message = document.createElement('p');
  message.id = 'libraryRecoveryMessage';
  message.setAttribute('role', 'status');
  message.setAttribute('aria-live', 'polite');
  const exportButton = document.createElement('button');
  exportButton.type = 'button';
  exportButton.id = 'exportUnavailableArticle';
  exportButton.textContent = 'Export complete working copy';
  const retryButton = document.createElement('button');
  retryButton.type = 'button';
  retryButton.id = 'retryLibrary';
  retryButton.textContent = 'Retry library';
  box.append(message, exportButton, retryButton);
  box.dataset.built = 'true';
  return box;
}

export const banner = {
  box: () => buildBanner(),
  message: () => buildBanner().querySelector('p'),
  retryButton: () => buildBanner().querySelector('button:last-of-type'),
  exportButton: () => buildBanner().querySelector('button'),
  show(text) {
    const box = buildBanner();
    box.querySelector('p').textContent = text;
    box.hidden = false;
  },
  hide() {
    buildBanner().hidden = true;
  },
};

// Local storage; reading the property itself throws where storage is blocked.
function localStore() {
  return window.localStorage;
}

// The save state is written on every key: the line keeps its text node.
function setStatusLine(el, text, failed) {
  if (!el) return;
  setText(el, text);
  const flag = String(failed === true);
  if (el.dataset.failed !== flag) el.dataset.failed = flag;
}

const ui = {
  saveState: (text, failed) => setStatusLine(byId("statusSave"), text, failed),
  notice: (text) => {
    byId("copyNote").textContent = text;
  },
  noticeText: () => byId("copyNote").textContent,
  preferenceStatus: (text, failed) => setStatusLine(byId("preferencesStatus"), text, failed),
  // The article list's status line exists once the list does.
  libraryStatus: (text) => {
    const el = document.getElementById(LIBRARY_STATUS_ID);
    if (el) el.textContent = text;
  },
  showBanner: (text) => banner.show(text),
  hideBanner: () => banner.hide(),
  hidePortableHint: () => {
    const hint = document.getElementById(PORTABLE_HINT_ID);
    if (hint) hint.hidden = true;
  },
};
const LIBRARY_STATUS_ID = 'libraryStatus';
const PORTABLE_HINT_ID = 'portableLibrary';

export const persistence = createPersistence({
  page,
  shell,
  storage: localStore,
  ui,
  desk: { dropCutPreview, render: renderDesk },
});
