// Disclosures (`details`) of the page: the More menu and the sections and
// options inside menus and dialogs.

import { byId, isRendered } from './dom.js';

export function closeMoreMenu() {
  const menu = byId("moreMenu");
  if (menu) menu.open = false;
}

// The first open disclosure in document order that the writer can see: one
// inside a closed menu or a hidden panel does not count, since Escape must
// not be spent on something invisible.
export function firstOpenDisclosure(root = document) {
  for (const details of root.querySelectorAll('details[open]')) {
    if (isRendered(details)) return details;
  }
  return null;
}

// Closes that disclosure and puts focus on its summary; false when none.
export function closeFirstOpenDisclosure(root = document) {
  const details = firstOpenDisclosure(root);
  if (!details) return false;
  details.open = false;
  const summary = details.querySelector(':scope > summary');
  if (summary) summary.focus();
  return true;
}
