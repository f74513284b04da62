// The find bar's plain search: case folded, no patterns, matches that do not
// overlap, at most FIND_CAP of them. Both sides are folded with the
// engine's length-keeping lower case, so offsets in the folded text are
// offsets in the article text ("İ" alone would lower-case to two units).
import { lowerCaseCopy } from '../../engine/rules/helpers.js';

export const FIND_CAP = 1000;

// The query as searched: a pasted line break is no part of it.
export const cleanFindQuery = (text) => String(text).replace(/[\r\n]+/g, '');

// Start offsets (UTF-16), ascending.
export function findMatchStarts(text, query, cap = FIND_CAP) {
  const starts = [];
  if (query === '') return starts;
  const haystack = lowerCaseCopy(text);
  const needle = lowerCaseCopy(query);
  const step = Math.max(needle.length, 1);
  for (let at = haystack.indexOf(needle); at !== -1 && starts.length < cap; at = haystack.indexOf(needle, at + step)) {
    starts.push(at);
  }
  return starts;
}

// The count line: nothing for no query, else the current match's number of
// all matches, "+" once the cap is reached. An index of -1 reads as 0.
export function findCountText(query, count, index, cap = FIND_CAP) {
  if (query === '') return '';
  if (count === 0) return 'No matches';
  return `${Math.max(index, -1) + 1} of ${count}${count >= cap ? '+' : ''}`;
}

// The first match that starts at or after `offset`, else the first one.
export function matchIndexFrom(starts, offset) {
  const index = starts.findIndex((start) => start >= offset);
  return index === -1 ? 0 : index;
}
