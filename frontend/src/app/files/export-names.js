// The file names that exports suggest. Titles are free text: these keep a
// name that every file system takes, and that a Windows machine the file is
// carried to does not read as a device.

import { wholeCharacters } from '../../engine/graphemes.js';

const NAME_LIMIT = 80;
// Linux file systems take names of at most 255 bytes.
const NAME_BYTES = 255;
const WORKING_COPY_EXTENSION = '.quorvel.json';
const UNTITLED = 'untitled';
// Characters that file systems or shells treat specially, and the controls.
const FORBIDDEN = /[\\/:*?"<>|#%&{}$!'@+`=\u0000-\u001f\u007f]/g;
const DEVICE = /^(?:con|prn|aux|nul|com[1-9]|lpt[1-9])$/i;

const utf8Bytes = (text) => new TextEncoder().encode(text).length;

// The longest start of `text` made of whole characters whose size (by
// `measure`) is at most `limit`: an accent or a joined emoji is never cut
// from its letter.
function cutWhole(text, limit, measure) {
  if (measure(text) <= limit) return text;
  let end = 0;
  let size = 0;
  for (const codePoint of text) {
    size += measure(codePoint);
    if (size > limit) break;
    end += codePoint.length;
  }
  return text.slice(0, wholeCharacters(text, end, end).from);
}

// The name of a Markdown or text export, without its extension.
export function downloadName(title) {
  const start = typeof title === 'string' && title !== '' ? title : UNTITLED;
  const kept = cutWhole(start.replace(FORBIDDEN, '').trim(), NAME_LIMIT, (text) => text.length).replace(/[. ]+$/, '');
  if (kept === '') return UNTITLED;
  // Windows takes "aux.notes" for the device as much as "aux".
  return DEVICE.test(kept.split('.')[0]) ? `_${kept}` : kept;
}

// The name of a working copy: letters and numbers of any script stay, and
// the whole name, its extension included, fits a file system's limit.
export function workingCopyName(title) {
  const start = typeof title === 'string' && title !== '' ? title : 'Untitled';
  const stem = cutWhole(start.replace(/[^\p{L}\p{N}._ -]/gu, '_'), NAME_BYTES - utf8Bytes(WORKING_COPY_EXTENSION), utf8Bytes);
  return stem + WORKING_COPY_EXTENSION;
}
