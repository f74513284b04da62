// Controls that open a panel and need nothing else from the page.

import { byId } from './dom.js';
import { openPanel } from './dialogs.js';

export function wireOpeners() {
  byId("openMetrics").addEventListener('click', () => openPanel("metricsDialog"));
}
