// Element lookup and visibility. Every id a script looks up is written as a
// literal `byId("…")` so the page build can check it against the markup.

export function byId(id) {
  return document.getElementById(id);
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
