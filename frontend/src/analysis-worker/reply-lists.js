// The analysis worker's reply without what the page already has: after a
// small edit most notes and sentences are those of the last reply, before
// the edit as they were and after it moved by the change in length. Such a
// list goes as the number of items kept from the head and the tail of the
// last reply's list, the shift of the tail and the items between; the page
// rebuilds it from the last reply it received.
//
// Both sides keep the last reply as it was posted, untouched: the worker
// the objects it posted, the page what it received before the inspector
// adds its own fields. The page's request names the revision of the reply
// it holds (`replyBase`); the worker shortens only against that one.

import { noteId, shiftItem } from '../engine/rules/helpers.js';

// The result's lists that may go as changes (by their place in the
// result); every item has `from` and `to`. The scan's ranges go too: they
// grow with the text, the headings' with every section.
export const SHORTENED_LISTS = [
  ['issues'], ['sentences'], ['excludedRanges'], ['headingRanges'], ['quoteRanges'],
  ['structure', 'issues'], ['structure', 'headings'], ['structure', 'sections'],
];

const listAt = (result, [name, inner]) => {
  const value = result ? result[name] : undefined;
  return inner === undefined ? value : value && value[inner];
};

// A copy of the result with the list at `path` replaced.
function withList(result, [name, inner], list) {
  if (inner === undefined) return { ...result, [name]: list };
  return { ...result, [name]: { ...result[name], [inner]: list } };
}

const isShortened = (value) => value !== null && typeof value === 'object' && !Array.isArray(value) && Array.isArray(value.middle);

// Nested records (a fix, proposals, break options) are the same when they
// are the very same (the worker's remembered paragraphs share them) or
// read the same.
const sameValue = (a, b) => a === b || (typeof a === 'object' && typeof b === 'object' && a !== null && b !== null
  && JSON.stringify(a) === JSON.stringify(b));

// Whether `next` is `last` moved by `by`: the same values, offsets aside.
function sameItem(next, last, by) {
  if (next.from !== last.from + by || next.to !== last.to + by) return false;
  const keys = Object.keys(next);
  if (keys.length !== Object.keys(last).length) return false;
  for (const key of keys) {
    if (key === 'from' || key === 'to') continue;
    // An id made of the offsets moves with them (shiftItem makes it again).
    if (key === 'id' && next.id === noteId(next.ruleId, next.from, next.to) && last.id === noteId(last.ruleId, last.from, last.to)) continue;
    if (!sameValue(next[key], last[key])) return false;
  }
  return true;
}

// The list as changes to `last`, or the list itself when that is not smaller.
function shortenList(next, last, by) {
  if (!Array.isArray(next) || !Array.isArray(last)) return next;
  const most = Math.min(next.length, last.length);
  let head = 0;
  while (head < most && sameItem(next[head], last[head], 0)) head += 1;
  let tail = 0;
  while (tail < most - head && sameItem(next[next.length - 1 - tail], last[last.length - 1 - tail], by)) tail += 1;
  if (head + tail === 0) return next;
  return { head, tail, by, middle: next.slice(head, next.length - tail) };
}

// The worker's side: the result as it goes to the page, given the last
// result posted and how much longer the text has become since.
export function shortenReply(result, last, by) {
  if (!last) return result;
  let reply = result;
  for (const path of SHORTENED_LISTS) {
    const list = listAt(result, path);
    const shortened = shortenList(list, listAt(last, path), by);
    if (shortened !== list) reply = withList(reply, path, shortened);
  }
  return reply;
}

// The page's side: the whole result again from the reply and the last
// reply received (already whole). Throws when the reply needs a list the
// page does not have.
export function wholeReply(reply, last) {
  let result = reply;
  for (const path of SHORTENED_LISTS) {
    const list = listAt(reply, path);
    if (!isShortened(list)) continue;
    const before = listAt(last, path);
    if (!Array.isArray(before) || list.head + list.tail > before.length) {
      throw new Error(`The analysis reply refers to a list the page does not have (${path.join('.')}).`);
    }
    const tail = before.slice(before.length - list.tail).map((item) => shiftItem(item, list.by));
    result = withList(result, path, [...before.slice(0, list.head), ...list.middle, ...tail]);
  }
  return result;
}
