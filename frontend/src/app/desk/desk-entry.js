// Publishes the desk panel's factory as the page global QuorvelEditorialUI;
// the application script calls it once at start with its host.
import { createDeskPanel } from './desk-panel.js';

globalThis.QuorvelEditorialUI = (host) => createDeskPanel(host);
