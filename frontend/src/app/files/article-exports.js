// Copying, exporting and printing the open article: its title (when "Include
// headline" is on) and canonical body, through the host's clipboard, save
// dialog and printing inside the shell, through the web platform without it.

import { exportArticle } from '../../article/article.js';
import { reportError, reportWarning } from '../common/page-errors.js';
import { byId } from '../common/dom.js';
import { page, shell } from '../common/page-state.js';
import { renderReading } from '../views/views.js';
import { offerDownload, savedName } from '../common/downloads.js';
import { downloadName } from './export-names.js';

export const EXPORT_TEXTS = Object.freeze({
  copied: 'Article copied.',
  copyByHand: 'Copy needs permission — text selected. Press ',
  copyKeys: ' to copy.',
  saveCancelled: 'Save cancelled.',
  saved: 'Saved ',
  downloaded: 'Downloaded ',
  withHeadline: ', with headline',
  bodyOnly: ', body only',
  printFailed: 'Print could not open: ',
});
const DOWNLOAD_TYPES = { md: 'text/markdown;charset=utf-8', txt: 'text/plain;charset=utf-8' };
const RELEASE_MS = 500;

const notice = (text) => {
  byId("copyNote").textContent = text;
};
const headline = () => page.prefs.exportHeadline !== false;
const onMac = () => /Mac/.test(globalThis.navigator ? navigator.platform || '' : '');
const reasonText = (reason) => (reason && typeof reason.message === 'string' ? reason.message : String(reason));

export function exportText(markdown) {
  return exportArticle(page.state.title, page.state.body, { headline: headline(), markdown: markdown === true });
}

// The web download of an export; `base` is the name without its extension.
export function fallbackDownload(content, base, extension) {
  offerDownload(content, `${base}.${extension}`, DOWNLOAD_TYPES[extension], RELEASE_MS);
  notice(`${EXPORT_TEXTS.downloaded}${base}.${extension} (UTF-8${headline() ? EXPORT_TEXTS.withHeadline : EXPORT_TEXTS.bodyOnly}).`);
}

export async function copyArticle() {
  const text = exportText(false);
  notice('');
  const adapter = shell();
  try {
    if (adapter) await adapter.copyText(text);
    else if (navigator.clipboard && typeof navigator.clipboard.writeText === 'function') await navigator.clipboard.writeText(text);
    else throw new Error('no clipboard');
    notice(EXPORT_TEXTS.copied);
  } catch (error) {
    // The writer can still copy by hand.
    reportError('copying the article', error);
    const editor = byId("editor");
    editor.focus();
    editor.select();
    notice(EXPORT_TEXTS.copyByHand + (onMac() ? 'Cmd+C' : 'Ctrl+C') + EXPORT_TEXTS.copyKeys);
  }
}

// extension: "md" or "txt".
export async function exportAs(extension) {
  const content = exportText(extension === 'md');
  const base = downloadName(page.state.title);
  const name = `${base}.${extension}`;
  const adapter = shell();
  if (adapter) {
    let answer;
    try {
      answer = await adapter.saveFile(name, content);
    } catch (error) {
      reportWarning('exporting the article: the save dialog; downloading instead', error);
      fallbackDownload(content, base, extension);
      return;
    }
    notice(answer === false ? EXPORT_TEXTS.saveCancelled : `${EXPORT_TEXTS.saved}${savedName(answer, name) || name}.`);
    return;
  }
  fallbackDownload(content, base, extension);
}

// The printout shows the current text, whoever started the printing.
function renderPrintArea() {
  if (page.state) renderReading(byId("printDoc"));
}

export async function printArticle() {
  const adapter = shell();
  if (adapter && onMac()) {
    renderPrintArea();
    try {
      await adapter.print();
    } catch (error) {
      reportError('printing the article', error);
      notice(EXPORT_TEXTS.printFailed + reasonText(error));
    }
    return;
  }
  window.print();
}

export function wireArticleExports() {
  window.addEventListener('beforeprint', renderPrintArea);
}
