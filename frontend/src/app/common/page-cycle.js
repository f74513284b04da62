// The page's update cycle: a part announces what changed, and the parts that
// show or keep it react, in the order they subscribed. The announcer knows
// no listener, so a lower part can tell a higher one without importing it.
//
// - text: the writer changed the article's body or title
//   ({ changed: 'body' | 'title' }), or an input method began or ended
//   composing ({ composing }).
// - article: another article is in the editor ({ text: its display text }).
// - material: the review changed what the article keeps beside its text
//   (its keeps, ignored rules or own words) ({ stamped }: true when the
//   change is recorded as the article's latest edit, false when the unsaved
//   article is only to be saved).
// - analysed: the review has a result for the text in the editor and shows
//   it next ({ result }).
// - result: the review rendered a result or showed another note
//   ({ note: the note to mark, or null; rendered: true after a render }).
// - view: the stored view was set ({ view, remember }: whether the place is
//   remembered with it), the Read view opened ({ reading: true }) or closed
//   ({ reading: false, moved }: the offset the caret moved to while reading,
//   or null), the Review button brought the review forward
//   ({ noteInSight: true }), or the writer's place changed and is to be
//   remembered ({ place: true }), or the editor's selection may have moved
//   ({ selection: true }).

const listeners = { text: [], article: [], material: [], analysed: [], result: [], view: [] };

function listenersOf(event) {
  const list = listeners[event];
  if (!list) throw new Error(`no page update named ${event}`);
  return list;
}

export function subscribe(event, listener) {
  listenersOf(event).push(listener);
}

// A listener that throws stops the announcement, as a direct call would.
export function announce(event, change) {
  for (const listener of listenersOf(event)) listener(change);
}
