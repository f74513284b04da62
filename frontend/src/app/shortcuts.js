// The page's document-wide keys (handler 1): F2 and Shift+F2 step through
// the review notes, Ctrl/Cmd+S saves the working copy, Ctrl/Cmd+F opens the
// find bar and Escape closes it or the first open disclosure. Registered
// before any control is wired, so a control that fails to wire cannot take
// them away.
import { closeFirstOpenDisclosure } from './common/disclosures.js';
import { byId } from './common/dom.js';
import { shell } from './common/page-state.js';
import { closeFind, focusFindInput, isFindOpen, openFind } from './find/find-bar.js';
import { stepIssue } from './review/navigation.js';

const withModifier = (event) => event.ctrlKey || event.metaKey;
const isKey = (event, letter) => event.key === letter || event.key === letter.toUpperCase();

// Every dialog of the page opens modally; one that is open handles Escape
// itself and holds the keys meant for the page behind it.
const modalOpen = () => document.querySelector('dialog[open]') !== null;

export function onShortcutKeydown(event) {
  if (event.isComposing) return;
  if (event.key === 'F2') {
    if (modalOpen()) return;
    event.preventDefault();
    stepIssue(event.shiftKey ? -1 : 1);
    return;
  }
  if (withModifier(event) && isKey(event, 's')) {
    // In the window the menu's accelerator takes the key and clicks the
    // same button; handling it here too would save twice.
    if (shell()) return;
    event.preventDefault();
    byId("saveWorkingCopy").click();
    return;
  }
  if (withModifier(event) && isKey(event, 'f')) {
    // The same in the window: the Edit menu's Find item.
    if (shell()) return;
    event.preventDefault();
    if (isFindOpen()) focusFindInput();
    else openFind();
    return;
  }
  if (event.key === 'Escape') {
    if (event.defaultPrevented || modalOpen()) return;
    if (isFindOpen()) closeFind();
    else if (closeFirstOpenDisclosure()) event.preventDefault();
  }
}

export function wireShortcuts() {
  document.addEventListener('keydown', onShortcutKeydown);
}
