// The three views: Write and Review are the stored view; Read is an overlay
// over either, rendered once when it opens. Each change is announced; the
// review, the backdrop and the status line react to it.
import { byId } from '../common/dom.js';
import { announce } from '../common/page-cycle.js';
import { page } from '../common/page-state.js';
import { renderDocument } from '../reading/reading.js';
import { hasLongLine } from '../backdrop/long-lines.js';
import { readingAnchor, scrollReadingTo } from '../reading/reading-position.js';
import { persistence } from '../persist/page-persistence.js';

let readEntryAnchor = 0;

const selectionStart = () => byId("editor").selectionStart || 0;

function pressViews(stored, reading) {
  byId("viewWrite").setAttribute('aria-pressed', String(!reading && stored === 'write'));
  byId("viewReview").setAttribute('aria-pressed', String(!reading && stored === 'review'));
  byId("viewPreview").setAttribute('aria-pressed', String(reading));
}

export function renderReading(target) {
  const text = byId("editor").value;
  // The same line breaking as the editor's for a very long line (long-lines.js).
  target.dataset.longLines = hasLongLine(text) ? 'some' : 'none';
  renderDocument(target, { text, title: page.state.title, headline: page.prefs.exportHeadline });
}

export function closePreview() {
  if (!page.previewOpen) return;
  const anchor = readingAnchor();
  page.previewOpen = false;
  byId("readingPreview").hidden = true;
  byId("editorWrap").hidden = false;
  document.body.dataset.preview = 'false';
  byId("reviewInspector").hidden = page.prefs.review !== 'review';
  pressViews(page.prefs.review, false);
  const moved = anchor !== readEntryAnchor;
  if (moved) byId("editor").setSelectionRange(anchor, anchor);
  announce('view', { reading: false, moved: moved ? anchor : null });
}

// Shows the Write or the Review view; the Read view closes.
export function setView(v, remember) {
  closePreview();
  page.prefs.review = v;
  document.body.dataset.review = v;
  pressViews(v, false);
  byId("reviewInspector").hidden = v !== 'review';
  if (v !== 'review') byId("srStatus").textContent = '';
  announce('view', { view: v, remember: remember !== false });
  persistence.schedulePrefs();
}

function openPreview() {
  if (page.previewOpen) return;
  announce('view', { place: true });
  readEntryAnchor = selectionStart();
  const view = byId("readingPreview");
  renderReading(view);
  page.previewOpen = true;
  announce('view', { reading: true });
  byId("srStatus").textContent = '';
  view.hidden = false;
  byId("editorWrap").hidden = true;
  document.body.dataset.preview = 'true';
  byId("reviewInspector").hidden = true;
  pressViews(page.prefs.review, true);
  byId("moreMenu").open = false;
  // Focus alone would scroll the tall view into sight, away from where the
  // writer was; only the remembered anchor may move the page.
  view.focus({ preventScroll: true });
  if (readEntryAnchor !== 0) scrollReadingTo(readEntryAnchor);
  readEntryAnchor = readingAnchor();
  announce('view', { place: true });
}

export function wireViews() {
  byId("viewWrite").addEventListener('click', () => {
    announce('view', { place: true });
    setView('write');
  });
  byId("viewReview").addEventListener('click', () => {
    announce('view', { place: true });
    setView('review');
    announce('view', { noteInSight: true });
  });
  byId("viewPreview").addEventListener('click', openPreview);
}
