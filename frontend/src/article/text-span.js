// The span an edit changed: the longest common beginning of the two texts,
// then the longest common ending of what is left. `from` up to `oldTo` in the
// old text was replaced by `from` up to `newTo` in the new one.

// Large bodies are compared a block at a time first, which the engine does
// far faster than a loop over code units.
const BLOCK = 4096;

export function changedSpan(oldText, newText) {
  const shorter = Math.min(oldText.length, newText.length);
  let from = 0;
  while (from + BLOCK <= shorter && oldText.slice(from, from + BLOCK) === newText.slice(from, from + BLOCK)) {
    from += BLOCK;
  }
  while (from < shorter && oldText.charCodeAt(from) === newText.charCodeAt(from)) from += 1;
  let oldTo = oldText.length;
  let newTo = newText.length;
  while (oldTo - BLOCK >= from && newTo - BLOCK >= from
    && oldText.slice(oldTo - BLOCK, oldTo) === newText.slice(newTo - BLOCK, newTo)) {
    oldTo -= BLOCK;
    newTo -= BLOCK;
  }
  while (oldTo > from && newTo > from
    && oldText.charCodeAt(oldTo - 1) === newText.charCodeAt(newTo - 1)) {
    oldTo -= 1;
    newTo -= 1;
  }
  return { from, oldTo, newTo };
}
