// The three sections of the Settings dialog and the dialog's opener.

import { byId } from './common/dom.js';
import { openPanel } from './common/dialogs.js';

const SECTIONS = {
  Appearance: () => [byId("settingsAppearance"), byId("settingsAppearancePanel")],
  Review: () => [byId("settingsReview"), byId("settingsReviewPanel")],
  Library: () => [byId("settingsLibrary"), byId("settingsLibraryPanel")],
};

// Shows one section ("Appearance", "Review" or "Library") and marks its
// button pressed; any other name changes nothing.
export function showSettings(section) {
  if (!Object.hasOwn(SECTIONS, section)) return;
  for (const [name, elements] of Object.entries(SECTIONS)) {
    const [button, panel] = elements();
    const shown = name === section;
    panel.hidden = !shown;
    button.setAttribute('aria-pressed', String(shown));
  }
}

export function wireSettingsSections() {
  byId("settingsAppearance").addEventListener('click', () => showSettings('Appearance'));
  byId("settingsReview").addEventListener('click', () => showSettings('Review'));
  byId("settingsLibrary").addEventListener('click', () => showSettings('Library'));
}

export function openSettings() {
  showSettings('Appearance');
  openPanel("preferencesDialog", "themeSel");
}
