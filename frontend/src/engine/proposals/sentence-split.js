// The split proposal of a long sentence: one clause boundary made a full
// stop, for plain prose whose two halves each read as a whole clause.
import { quotedOrMarked, upperFirst } from './plain-prose.js';

export const SPLIT_BLOCKERS = Object.freeze([
  'if', 'unless', 'because', 'although', 'though', 'while', 'when', 'whenever', 'until', 'before',
  'after', 'whether', 'that', 'which', 'who', 'whose', 'despite', 'either', 'neither', 'only',
  'except', 'without', 'assuming', 'provided',
]);

export const REPORTING_WORDS = Object.freeze([
  'say', 'says', 'said', 'tell', 'tells', 'told', 'think', 'thinks', 'thought', 'believe', 'believes',
  'believed', 'assume', 'assumes', 'assumed', 'assumption', 'assumptions', 'deny', 'denies', 'denied',
  'denial', 'wish', 'wishes', 'wished', 'hope', 'hopes', 'hoped', 'claim', 'claims', 'claimed', 'argue',
  'argues', 'argued', 'suggest', 'suggests', 'suggested', 'imagine', 'imagines', 'imagined', 'suppose',
  'supposes', 'supposed', 'reportedly', 'allegedly', 'apparently', 'perhaps', 'maybe', 'possibly',
  'probably', 'potentially', 'presumably', 'seemingly', 'conditionally',
]);

export const CLAUSE_PRONOUNS = Object.freeze(['i', 'we', 'you', 'he', 'she', 'it', 'they']);
const CLAUSE_ADVERBS = ['still', 'also', 'already', 'never'];
const PAST_VERBS = ['reviewed', 'checked', 'completed', 'changed', 'shared', 'sent', 'received', 'collected',
  'measured', 'recorded', 'opened', 'closed', 'started', 'finished', 'worked', 'walked', 'waited'];
const BARE_VERBS = ['need', 'review', 'check', 'complete', 'change', 'share', 'send', 'receive', 'collect',
  'measure', 'record', 'open', 'close', 'start', 'finish', 'work', 'walk', 'wait'];
const MODALS = ['can', 'could', 'will', 'would', 'shall', 'should', 'may', 'might', 'must'];

// Whole words here are bounded by anything but ASCII letters, digits and
// "_", which is exactly what \b means in a pattern without the u flag (and
// the i flag without u never folds a non-ASCII character onto ASCII).
const alternation = (words) => words.join('|');
const wholeWordRe = (words) => new RegExp(`\\b(?:${alternation(words)})\\b`, 'i');
const CLAUSE_SUBJECT_RE = new RegExp(
  `^(?:${alternation(CLAUSE_PRONOUNS)})\\s+(?:(?:${alternation(CLAUSE_ADVERBS)})\\s+)?(?:`
  + `(?:need|needs|${alternation(PAST_VERBS)})`
  + `|(?:have|has|had)\\s+(?:not\\s+)?(?:${alternation(PAST_VERBS)})`
  + `|(?:${alternation(MODALS)})\\s+(?:not\\s+)?(?:${alternation(BARE_VERBS)})`
  + ')\\b', 'i',
);
const SPLIT_BLOCKER_RE = wholeWordRe([...SPLIT_BLOCKERS, ...REPORTING_WORDS]);
const PRONOUN_RE = wholeWordRe(CLAUSE_PRONOUNS);
const BOUNDARY_RE = /;[ \t]+|,[ \t]+(and|but|so|yet)[ \t]+/gi;

const WORD_RUN_RE = /[\p{L}\p{N}]+/gu;
const wordCount = (text) => (text.match(WORD_RUN_RE) || []).length;

// Text after the first word (a pronoun here) and the white space after it.
const afterFirstWord = (text) => text.replace(/^[^\s]*\s*/, '');

export function sentenceAlternatives(input) {
  const sentence = typeof input === 'string' ? input : String(input ?? '');
  if (quotedOrMarked(sentence)) return [];
  if (/[\n\r?!():]/.test(sentence)) return [];
  if (!sentence.trimEnd().endsWith('.')) return [];
  if (SPLIT_BLOCKER_RE.test(sentence)) return [];
  // Neither half may hold a comma or semicolon, so the boundary's must be the
  // only one; testing that first keeps long run-on sentences linear.
  if ((sentence.match(/[;,]/g) || []).length !== 1) return [];
  const proposals = [];
  for (const m of sentence.matchAll(BOUNDARY_RE)) {
    const left = sentence.slice(0, m.index);
    const right = sentence.slice(m.index + m[0].length);
    const leftBody = left.trimStart();
    if (!CLAUSE_SUBJECT_RE.test(leftBody) || !CLAUSE_SUBJECT_RE.test(right)) continue;
    if (wordCount(left) < 5 || wordCount(right) < 5) continue;
    if (/[;,.]/.test(left) || /[;,]/.test(right) || right.indexOf('.') !== right.length - 1) continue;
    if (PRONOUN_RE.test(afterFirstWord(leftBody)) || PRONOUN_RE.test(afterFirstWord(right))) continue;
    const conjunction = m[1];
    proposals.push(conjunction
      ? `${left}. ${upperFirst(conjunction)} ${right}`
      : `${left}. ${upperFirst(right)}`);
  }
  return proposals;
}
