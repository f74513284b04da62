// Keeps and dismissal keys, as pure functions over the article, the
// rendered result and the displayed text: which notes are kept, the keep
// records that "Keep this" and the migration write, what "Review again"
// removes, and the one-way migration of older dismissal keys into keeps.
import { edAnchor } from '../../article/editorial-anchors.js';
import { tsDisplay, tsSourceOffset } from '../../article/text-state.js';

// The `before` of a migrated keep that no single note could be tied to; it
// never matches article text, so remapping never attaches it again.
export const UNRESOLVED_BEFORE = '\u0000Unresolved legacy occurrence';
const OCCURRENCE_KEY = /\|\d+$/;

const CR = 13;
const LF = 10;

// A display offset of `body` as a canonical offset, or null when the
// article has no such offset.
export function canonicalOffset(body, offset) {
  try {
    return tsSourceOffset(body, offset);
  } catch {
    // Not a whole, non-negative number: the article has no such offset.
    return null;
  }
}

// Canonical offsets of `body` as display offsets, all in one walk: a map of
// each offset that has one. An offset inside a CR LF pair or past the end
// has none.
export function displayOffsets(body, offsets) {
  const found = new Map();
  if (body.indexOf('\r') === -1) {
    for (const at of offsets) if (Number.isInteger(at) && at >= 0 && at <= body.length) found.set(at, at);
    return found;
  }
  const wanted = [...new Set(offsets.filter((at) => Number.isInteger(at) && at >= 0 && at <= body.length))].sort((a, b) => a - b);
  let at = 0;
  let shown = 0;
  for (const target of wanted) {
    while (at < target) {
      at += body.charCodeAt(at) === CR && body.charCodeAt(at + 1) === LF ? 2 : 1;
      shown += 1;
    }
    if (at === target) found.set(target, shown);
  }
  return found;
}

const keepSlot = (ruleId, from, to) => `${ruleId}\u0000${from}\u0000${to}`;

// note -> whether it is kept. Built once per render: the keeps' anchors are
// turned into display offsets together, so each note is one lookup.
// `valid`: the working material validates; without it no keep counts.
export function keptTest(article, valid) {
  const keeps = valid && article.editorial && Array.isArray(article.editorial.keeps) ? article.editorial.keeps : [];
  const attached = keeps.filter((keep) => keep && keep.anchor && !keep.anchor.detached);
  const offsets = displayOffsets(article.body, attached.flatMap((keep) => [keep.anchor.from, keep.anchor.to]));
  const slots = new Map();
  for (const keep of attached) {
    const from = offsets.get(keep.anchor.from);
    const to = offsets.get(keep.anchor.to);
    if (from === undefined || to === undefined || typeof keep.anchor.exactText !== 'string') continue;
    const slot = keepSlot(keep.ruleId, from, to);
    if (!slots.has(slot)) slots.set(slot, new Set());
    slots.get(slot).add(tsDisplay(keep.anchor.exactText));
  }
  const dismissed = new Set(Array.isArray(article.dismissedNotes) ? article.dismissedNotes : []);
  return (note) => {
    if (note.from === note.to) return dismissed.has(note._dismissalKey) || dismissed.has(note._legacyDismissalKey);
    const texts = slots.get(keepSlot(note.ruleId, note.from, note.to));
    return !!texts && texts.has(note.exactText);
  };
}

// Gives every note of the result's two lists its base and occurrence keys.
// dismissalKey(note, text) is the engine's.
export function assignDismissalKeys(result, text, dismissalKey) {
  const lists = [['clarity:', result.issues || []], ['structure:', (result.structure && result.structure.issues) || []]];
  for (const [prefix, notes] of lists) {
    const seen = new Map();
    for (const note of notes) {
      const base = prefix + dismissalKey(note, text);
      const ordinal = seen.get(base) || 0;
      seen.set(base, ordinal + 1);
      note._legacyDismissalKey = base;
      note._dismissalKey = `${base}|${ordinal}`;
    }
  }
}

const resultNotes = (result) => [...(result.issues || []), ...((result.structure && result.structure.issues) || [])];

// A keep for a note's passage, or null when the note's range does not map
// into the body. record: () => { id, createdAt, updatedAt } (fresh).
export function keepFor(note, body, record, legacyKey, detached) {
  const from = canonicalOffset(body, note.from);
  const to = canonicalOffset(body, note.to);
  if (from === null || to === null || to <= from) return null;
  const anchor = edAnchor(body, from, to);
  if (detached) Object.assign(anchor, { before: UNRESOLVED_BEFORE, after: '', detached: true });
  const keep = { ...record(), ruleId: note.ruleId, anchor };
  if (legacyKey !== undefined) keep.legacyKey = legacyKey;
  return keep;
}

// Turns the article's dismissal keys that match a note with a passage into
// keeps; the others stay in order. Answers whether the article changed.
// editorial: the article's working material (made sure to exist).
export function migrateDismissalKeys(article, editorial, result, record) {
  const keys = Array.isArray(article.dismissedNotes) ? article.dismissedNotes : [];
  if (!keys.length) return false;
  const byKey = new Map();
  for (const note of resultNotes(result)) {
    if (note.from === note.to) continue;
    for (const key of new Set([note._legacyDismissalKey, note._dismissalKey])) {
      if (!byKey.has(key)) byKey.set(key, []);
      byKey.get(key).push(note);
    }
  }
  const left = [];
  let changed = false;
  for (const key of keys) {
    const matches = byKey.get(key) || [];
    const keep = matches.length
      ? keepFor(matches[0], article.body, record, key, matches.length > 1 || OCCURRENCE_KEY.test(key))
      : null;
    if (keep) {
      editorial.keeps.push(keep);
      changed = true;
    } else {
      left.push(key);
    }
  }
  if (changed) article.dismissedNotes = left;
  return changed;
}

// Keep this: a keep for a note with a passage; a note without one is
// remembered by its occurrence key, which moves to the end.
export function keepNote(article, editorial, note, record) {
  if (note.from !== note.to) {
    const keep = keepFor(note, article.body, record);
    if (keep) editorial.keeps.push(keep);
  }
  const keys = Array.isArray(article.dismissedNotes) ? article.dismissedNotes.filter((key) => key !== note._dismissalKey) : [];
  if (note.from === note.to) keys.push(note._dismissalKey);
  if (keys.length || Array.isArray(article.dismissedNotes)) article.dismissedNotes = keys;
}

// Review again: removes the keeps of exactly this passage and the note's
// keys; when its base key was stored, the other occurrences of that key
// among `candidates` stay kept under their own keys.
export function reviewNoteAgain(article, editorial, note, candidates) {
  const from = canonicalOffset(article.body, note.from);
  const to = canonicalOffset(article.body, note.to);
  editorial.keeps = editorial.keeps.filter((keep) => !(keep.ruleId === note.ruleId && keep.anchor && !keep.anchor.detached
    && keep.anchor.from === from && keep.anchor.to === to && tsDisplay(keep.anchor.exactText) === note.exactText));
  if (!Array.isArray(article.dismissedNotes)) return;
  const hadBase = article.dismissedNotes.includes(note._legacyDismissalKey);
  const keys = article.dismissedNotes.filter((key) => key !== note._dismissalKey && key !== note._legacyDismissalKey);
  if (hadBase) {
    for (const other of candidates) {
      if (other === note || other._legacyDismissalKey !== note._legacyDismissalKey) continue;
      if (!keys.includes(other._dismissalKey)) keys.push(other._dismissalKey);
    }
  }
  article.dismissedNotes = keys;
}
