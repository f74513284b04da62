// Below the side-panel width the review card floats over the bottom of the
// window. The editor and the page keep the caret and the line being typed
// clear of it: their bottom scroll padding (the style sheet's
// --review-card) is what the card covers, from its top edge down to the
// window's bottom, while it shows there.
import { byId } from '../common/dom.js';

// From this width on the card stands beside the column (styles.css).
const SIDE_PANEL = '(min-width: 1360px)';
// Room between the caret's line and the card's top edge.
const CLEARANCE_GAP = 16;

export function wireCardClearance() {
  const card = byId("reviewInspector");
  const root = document.documentElement;
  const beside = window.matchMedia(SIDE_PANEL);
  const update = () => {
    const box = card.getBoundingClientRect();
    const floats = box.height > 0 && !beside.matches;
    const covered = floats ? Math.max(0, Math.ceil(window.innerHeight - box.top + CLEARANCE_GAP)) : 0;
    root.style.setProperty('--review-card', `${covered}px`);
  };
  new ResizeObserver(update).observe(card);
  window.addEventListener('resize', update);
  update();
}
