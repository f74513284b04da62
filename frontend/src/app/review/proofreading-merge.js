// Proofreading notes replace engine notes of the same range with the same
// replacement; the list is then ordered by start, then end, stably, so the
// remaining engine notes stand before proofreading notes of equal range.

const replacementOf = (note) => (note.fix && typeof note.fix.replacement === 'string' ? note.fix.replacement : null);

export function mergeProofreading(engineNotes, proofNotes) {
  const replaced = new Set();
  for (const p of proofNotes) {
    const r = replacementOf(p);
    if (r !== null) replaced.add(`${p.from}:${p.to}:${r}`);
  }
  const kept = engineNotes.filter((n) => {
    const r = replacementOf(n);
    return r === null || !replaced.has(`${n.from}:${n.to}:${r}`);
  });
  return [...kept, ...proofNotes]
    .map((note, i) => ({ note, i }))
    .sort((a, b) => a.note.from - b.note.from || a.note.to - b.note.to || a.i - b.i)
    .map((x) => x.note);
}
