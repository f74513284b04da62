// The file names that exports suggest. Titles are free text: these keep a
// name that every file system takes, and that a Windows machine the file is
// carried to does not read as a device.

import { cutUtf16 } from '../../writer/utf16.js';

const NAME_LIMIT = 80;
const UNTITLED = 'untitled';
// Characters that file systems or shells treat specially, and the controls.
const FORBIDDEN = /[\\/:*?"<>|#%&{}$!'@+`=\u0000-\u001f\u007f]/g;
const DEVICE = /^(?:con|prn|aux|nul|com[1-9]|lpt[1-9])$/i;

// The name of a Markdown or text export, without its extension.
export function downloadName(title) {
  const start = typeof title === 'string' && title !== '' ? title : UNTITLED;
  const kept = cutUtf16(start.replace(FORBIDDEN, '').trim(), NAME_LIMIT).replace(/[. ]+$/, '');
  if (kept === '') return UNTITLED;
  // Windows takes "aux.notes" for the device as much as "aux".
  return DEVICE.test(kept.split('.')[0]) ? `_${kept}` : kept;
}

// The name of a working copy: letters and numbers of any script stay.
export function workingCopyName(title) {
  const start = typeof title === 'string' && title !== '' ? title : 'Untitled';
  return `${start.replace(/[^\p{L}\p{N}._ -]/gu, '_')}.quorvel.json`;
}
