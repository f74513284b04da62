// The opening proposal: a sentence without its filler opening, starting
// directly with the point.
import { letterOrDigitAt, lowerCaseCopy } from '../rules/helpers.js';
import { quotedOrMarked, upperFirst } from './plain-prose.js';

export const OPENING_BLOCKERS = Object.freeze([
  'if', 'unless', 'because', 'although', 'though', 'while', 'when', 'whether', 'that', 'which', 'who', 'whose',
]);

const alternation = (words) => words.join('|');
const OPENING_BLOCKER_RE = new RegExp(`^(?:${alternation(OPENING_BLOCKERS)})\\b`, 'i');
const FIRST_WORD_RE = /^[\p{L}\p{N}]+(?:['\u2019][\p{L}\p{N}]+)*/u;

export function openingAlternative(input, openingLength, protectedTerms = []) {
  const sentence = typeof input === 'string' ? input : String(input ?? '');
  if (quotedOrMarked(sentence) || /[?!\n\r]/.test(sentence) || !sentence.trimEnd().endsWith('.')) return null;
  const after = sentence.slice(openingLength);
  if (!/^[ ,\t]+\p{L}/u.test(after)) return null;
  const rest = after.replace(/^[ ,\t]+/, '');
  if (/[,;:]/.test(rest) || OPENING_BLOCKER_RE.test(rest)) return null;
  const firstWord = (FIRST_WORD_RE.exec(rest) || [''])[0];
  // Same-length lower case, so the end of a matched prefix is an offset into rest.
  const lowerRest = lowerCaseCopy(rest);
  const isProtected = (Array.isArray(protectedTerms) ? protectedTerms : []).some((term) => {
    const lowerTerm = lowerCaseCopy(String(term ?? '').trim());
    return lowerTerm !== '' && lowerRest.startsWith(lowerTerm) && !letterOrDigitAt(rest, lowerTerm.length);
  });
  if (!isProtected && /^\p{Lu}/u.test(sentence) && firstWord === firstWord.toLowerCase()) return upperFirst(rest);
  return rest;
}
