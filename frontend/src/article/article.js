// The article model: the export text of an article and the library backup
// check. The working copy lives with the working material in editorial.js.
import { tsDisplay } from './text-state.js';
import { articleBlocks } from '../engine/article-blocks.js';

// The engine's article functions, importable from here as before.
export { articleBlocks } from '../engine/article-blocks.js';
export { structureReport } from '../engine/structure-report.js';
export { correctionForIssue, dismissalKey } from '../engine/corrections.js';

export { validateLibraryBackup, LIBRARY_BACKUP_APP, LIBRARY_BACKUP_VERSION } from './library-backup.js';

// The title as one line: runs of line breaks become one space, ends trimmed.
function cleanTitle(title) {
  return typeof title === 'string' ? title.replace(/[\r\n]+/g, ' ').trim() : '';
}

export function exportArticle(title, body, options = {}) {
  const { headline = true, markdown = true } = options ?? {};
  const text = typeof body === 'string' ? body : '';
  const clean = cleanTitle(title);
  if (!headline || clean === '') return text;
  // Judged on the displayed text, so a body with CR-only line endings is read
  // line by line like any other; the export keeps the canonical body.
  const [first] = articleBlocks(tsDisplay(text));
  if (first && first.type === 'heading' && first.level === 1 && first.text === clean) return text;
  return `${markdown ? '# ' : ''}${clean}\n\n${text}`;
}
