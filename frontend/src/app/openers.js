// Controls that open a panel and need nothing else from the page.

import { byId } from './common/dom.js';
import { openPanel } from './common/dialogs.js';
import { showSettings } from './settings-sections.js';

export function wireOpeners() {
  byId("openMetrics").addEventListener('click', () => openPanel("metricsDialog"));
  byId("reviewOptions").addEventListener('click', () => openPanel("reviewOptionsDialog"));
  byId("openReviewMetrics").addEventListener('click', () => openPanel("metricsDialog"));
  byId("openRules").addEventListener('click', () => {
    showSettings('Review');
    openPanel("preferencesDialog", "profileSel");
  });
}
