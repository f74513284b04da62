// Bringing a displayed-text offset into view: the editor scrolls so that the
// offset's line sits at 35 % of its height, then the window scrolls so that
// neither the sticky masthead nor the floating inspector covers that line.
import { byId } from '../common/dom.js';
import { page } from '../common/page-state.js';
import { syncScroll } from '../backdrop/backdrop.js';
import { inspector } from './review-state.js';

// Below this width the inspector floats over the bottom of the page.
const SIDE_PANEL_MIN_WIDTH = 1360;
const EDITOR_FOCUS_SHARE = 0.35;
const BAND_FOCUS_SHARE = 0.4;
const BAND_MIN_HEIGHT = 32;
const MASTHEAD_GAP = 16;
const WINDOW_BOTTOM_GAP = 20;
const INSPECTOR_GAP = 20;
const FALLBACK_LINE_HEIGHT = 28;

// Everything that decides where the textarea's text wraps.
const MIRRORED = [
  'fontFamily', 'fontSize', 'fontWeight', 'fontStyle', 'lineHeight', 'letterSpacing', 'tabSize',
  'whiteSpace', 'overflowWrap', 'wordBreak',
  'paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft',
  'borderTopWidth', 'borderRightWidth', 'borderBottomWidth', 'borderLeftWidth',
  'borderTopStyle', 'borderRightStyle', 'borderBottomStyle', 'borderLeftStyle', 'boxSizing',
];

let mirror = null;
let marker = null;

function ensureMirror() {
  if (mirror) return;
  mirror = document.createElement('div');
  mirror.setAttribute('aria-hidden', 'true');
  Object.assign(mirror.style, { position: 'absolute', left: '-10000px', top: '0', visibility: 'hidden' });
  marker = document.createElement('span');
  marker.textContent = '\u200b';
}

// The offset's top inside the editor's content, in px. Only the rest of the
// marker's own line follows it: a zero-width space always allows a break
// after it, so nothing later can move it, and a long article is not laid
// out twice.
export function measureOffset(editor, offset) {
  ensureMirror();
  const style = getComputedStyle(editor);
  for (const key of MIRRORED) mirror.style[key] = style[key];
  mirror.style.width = `${editor.clientWidth}px`;
  const text = editor.value;
  const lineEnd = text.indexOf('\n', offset);
  mirror.replaceChildren(text.slice(0, offset), marker, text.slice(offset, lineEnd === -1 ? text.length : lineEnd));
  document.body.append(mirror);
  try {
    return marker.getBoundingClientRect().top - mirror.getBoundingClientRect().top;
  } finally {
    mirror.remove();
  }
}

// The active note's mark in the backdrop, when the note starts at `offset`.
function markAt(offset) {
  const note = inspector.activeNote;
  const mark = byId("backdrop").querySelector('.active-mark');
  return mark && note && note.from === offset ? mark : null;
}

// The backdrop lays the text out exactly as the editor does; when it holds
// the mark at this offset, the mark's place is the measurement, and the
// text is not laid out a second time in the mirror.
function offsetTop(editor, offset) {
  const mark = markAt(offset);
  const first = mark && mark.getClientRects()[0];
  if (!first) return measureOffset(editor, offset);
  const backdrop = byId("backdrop");
  return first.top - backdrop.getBoundingClientRect().top + backdrop.scrollTop;
}

function lineHeightOf(editor) {
  const value = parseFloat(getComputedStyle(editor).lineHeight);
  return Number.isFinite(value) ? value : FALLBACK_LINE_HEIGHT;
}

// The part of the window where a line is not covered.
function visibleBand() {
  const masthead = document.querySelector('.masthead');
  const top = (masthead ? masthead.getBoundingClientRect().bottom : 0) + MASTHEAD_GAP;
  let bottom = window.innerHeight - WINDOW_BOTTOM_GAP;
  const panel = byId("reviewInspector");
  if (!panel.hidden && window.innerWidth < SIDE_PANEL_MIN_WIDTH && !page.previewOpen) {
    bottom = Math.min(bottom, panel.getBoundingClientRect().top - INSPECTOR_GAP);
  }
  return { top, bottom };
}

function lineBox(editor, offset, position) {
  const mark = markAt(offset);
  const first = mark && mark.getClientRects()[0];
  if (first) return { top: first.top, bottom: first.bottom };
  const top = editor.getBoundingClientRect().top + position - editor.scrollTop;
  return { top, bottom: top + lineHeightOf(editor) };
}

function reveal(editor, offset, position) {
  try {
    const band = visibleBand();
    const line = lineBox(editor, offset, position);
    if (line.top >= band.top && line.bottom <= band.bottom) return;
    const height = Math.max(BAND_MIN_HEIGHT, band.bottom - band.top);
    window.scrollBy(0, line.top - (band.top + BAND_FOCUS_SHARE * height));
  } catch {
    // a line that cannot be measured stays where it is
  }
}

export function scrollToOffset(offset) {
  try {
    const editor = byId("editor");
    const at = Math.max(0, Math.min(Number(offset) || 0, editor.value.length));
    const position = offsetTop(editor, at);
    const room = editor.scrollHeight - editor.clientHeight;
    editor.scrollTop = Math.max(0, Math.min(position - EDITOR_FOCUS_SHARE * editor.clientHeight, room));
    syncScroll();
    reveal(editor, at, position);
    requestAnimationFrame(() => reveal(editor, at, position));
  } catch {
    // measuring is best effort: the caret and selection are already right
  }
}
