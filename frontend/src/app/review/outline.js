// The article outline (in the articles panel) and the section lengths (in
// the review options), from the rendered result's structure report.
import { byId } from '../common/dom.js';
import { closePanel } from '../common/dialogs.js';
import { page } from '../common/page-state.js';
import { announce } from '../common/page-cycle.js';
import { scrollReadingTo } from '../reading/reading-position.js';
import { scrollToOffset } from './scroll-to-offset.js';

const INDENT_PX = 12;
const BUTTON_PADDING_PX = 10;

function goToHeading(heading) {
  closePanel("workspaceDialog");
  if (page.previewOpen) {
    scrollReadingTo(heading.from);
    byId("readingPreview").focus();
  } else {
    const editor = byId("editor");
    editor.focus({ preventScroll: true });
    editor.setSelectionRange(heading.from, heading.to);
    scrollToOffset(heading.from);
  }
  announce('view', { place: true });
}

function headingButton(heading) {
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'outline-button';
  button.textContent = heading.text;
  const level = Math.min(6, Math.max(1, Number(heading.level) || 1));
  button.style.paddingInlineStart = `${BUTTON_PADDING_PX + (level - 1) * INDENT_PX}px`;
  button.addEventListener('click', () => goToHeading(heading));
  return button;
}

function line(text, className) {
  const p = document.createElement('p');
  p.textContent = text;
  if (className) p.className = className;
  return p;
}

export function renderOutline(result) {
  const structure = result.structure;
  if (!structure) return;
  const outline = byId("articleOutline");
  outline.replaceChildren();
  outline.setAttribute('aria-busy', 'false');
  const headings = structure.headings || [];
  if (headings.length) outline.append(...headings.map(headingButton));
  else outline.append(line('Your headings will appear here.', 'muted'));
  byId("sectionLengths").replaceChildren(...(structure.sections || []).map((s) => line(`${s.title} · ${s.words} words`)));
}

export function outlineBusy(busy) {
  byId("articleOutline").setAttribute('aria-busy', String(busy));
}

// A failed review: no outline and no section lengths until the next render.
export function clearOutline() {
  const outline = byId("articleOutline");
  outline.textContent = 'Outline is unavailable. Your writing is unchanged. Editing again will retry.';
  outline.setAttribute('aria-busy', 'false');
  byId("sectionLengths").replaceChildren();
}
