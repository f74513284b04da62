// Whether the editor's text holds a tab, as `data-tabs` ("none" or "some")
// on the editor's wrapper. The style sheet gives a text without a tab no
// tab size: WebKit measures preserved spaces the slow way whenever a tab
// size is set, and every edit measures again all the text after the caret,
// so a key in the middle of a long article cost several times more. Without
// a tab the size shows nowhere. Until the first call the sheet's size holds.
import { byId } from '../common/dom.js';

function show(some) {
  const wrap = byId("editorWrap");
  const value = some ? 'some' : 'none';
  if (wrap && wrap.dataset.tabs !== value) wrap.dataset.tabs = value;
}

// After the whole text was set or rendered.
export function tabsFollowText(text) {
  show(text.includes('\t'));
}

// After an edit that put `inserted` in: a tab turns the size on at once; a
// removed last tab leaves it on until the next whole-text call, so the key's
// work does not grow with the text.
export function tabsFollowEdit(inserted) {
  if (inserted.includes('\t')) show(true);
}
