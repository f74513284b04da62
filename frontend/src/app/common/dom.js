// Element lookup and visibility. Every id a script looks up is written as a
// literal `byId("…")` so the page build can check it against the markup.

export function byId(id) {
  const el = document.getElementById(id);
  if (el === null) missingId = id;
  return el;
}

// The last id looked up that the page lacks, forgotten once asked for: a
// start-up step that fails is named by the control it could not find.
let missingId = null;
export function takeMissingId() {
  const id = missingId;
  missingId = null;
  return id;
}

// Whether the element is laid out and visible: not hidden itself, not inside
// a hidden region or a closed disclosure.
export function isRendered(el) {
  if (!el || !el.isConnected) return false;
  if (typeof el.checkVisibility === 'function') return el.checkVisibility({ visibilityProperty: true });
  return el.getClientRects().length > 0;
}

// A fixed list of element ids, written so the page build sees each one.
export function elementIds(...ids) {
  return Object.freeze(ids);
}

// Sets an element's text. An element that already holds one text node
// keeps it and only its data changes: removing a node anywhere in the
// document ends the editor's open typing run in Chromium, so every undo
// step would shrink to one character for a line rewritten on each key.
export function setText(el, text) {
  const only = el.firstChild;
  if (only && only === el.lastChild && only.nodeType === Node.TEXT_NODE) {
    if (only.data !== text) only.data = text;
  } else if (only || text !== '') {
    el.textContent = text;
  }
}
