// What applying a note does to the text, and the dismissal keys under which
// earlier versions stored dismissed notes.
import { splitsCharacter } from './graphemes.js';

const isBlank = (ch) => ch === ' ' || ch === '\t';

export function correctionForIssue(text, issue) {
  if (typeof text !== 'string' || !issue || typeof issue !== 'object' || !issue.fix) return null;
  const { replacement } = issue.fix;
  let { from, to } = issue;
  if (typeof replacement !== 'string' || !Number.isInteger(from) || !Number.isInteger(to)) return null;
  if (from < 0 || to <= from || to > text.length || text.slice(from, to) !== issue.exactText) return null;
  // A removed word takes one neighbouring space or tab with it, but never
  // the space before a line break.
  if (replacement === '' && issue.fix.consumeAdjacentSpace !== false) {
    if (isBlank(text[to])) to += 1;
    else if (isBlank(text[from - 1]) && text[to] !== '\n') from -= 1;
  }
  const expectedText = text.slice(from, to);
  // A range that parts a character would leave half of it behind.
  if (expectedText === replacement || splitsCharacter(text, from, to)) return null;
  return { from, to, expectedText, replacement };
}

// Earlier versions stored these keys in articles' dismissedNotes; they must
// stay byte for byte the same, which JSON.stringify's escaping gives.
export function dismissalKey(issue, input) {
  const text = typeof input === 'string' ? input : String(input ?? '');
  const note = issue && typeof issue === 'object' ? issue : {};
  const start = Number(note.from) || 0;
  const end = Number(note.to) || 0;
  const pairBefore = text.lastIndexOf('\n\n', Math.max(0, start - 1));
  const paragraphStart = pairBefore === -1 ? 0 : pairBefore + 2;
  const pairAfter = text.indexOf('\n\n', end);
  const paragraphEnd = pairAfter === -1 ? text.length : pairAfter;
  // A missing value becomes null.
  return JSON.stringify([note.ruleId || note.category, text.slice(paragraphStart, paragraphEnd), note.exactText, note.explanation]);
}
