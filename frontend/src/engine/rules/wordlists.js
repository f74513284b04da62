// The word-list style rules: wordiness, hedges, filler openings, simpler
// words, repeated words and placeholder markers. Phrases are matched whole
// word and case-blind in the pass's shared lower-case copy of the text.
import { findPhrases, lowerCaseCopy, rangeIndex, ruleActive } from './helpers.js';
import { openingAlternative } from '../proposals/opening.js';

const pairs = (list) => Object.freeze(list.map(([phrase, replacement]) => Object.freeze({ phrase, replacement })));

// A null replacement means the phrase can simply be cut.
export const WORDINESS = pairs([
  ['in order to', 'to'],
  ['due to the fact that', 'because'],
  ['at this point in time', 'now'],
  ['in the event that', 'if'],
  ['in spite of the fact that', 'although'],
  ['it is important to note that', null],
  ['for all intents and purposes', null],
  ['in the process of', null],
  ['a large number of', 'many'],
  ['a small number of', 'few'],
  ['has the ability to', 'can'],
  ['is able to', 'can'],
  ['make use of', 'use'],
  ['take into consideration', 'consider'],
  ['with regard to', 'about'],
  ['in regards to', 'about'],
  ['as a matter of fact', null],
  ['by means of', 'by'],
]);

export const HEDGES = Object.freeze([
  'i think', 'maybe', 'probably', 'may', 'appears to', 'seems to', 'suggests', 'might', 'could', 'possibly',
  'perhaps', 'in my opinion',
]);

export const FILLER_OPENINGS = Object.freeze([
  'it is important to note that', 'it should be noted that', 'as a matter of fact',
]);

export const SIMPLER = pairs([
  ['utilize', 'use'],
  ['prior to', 'before'],
  ['commence', 'start'],
  ['subsequent to', 'after'],
  ['purchase', 'buy'],
  ['assistance', 'help'],
  ['demonstrate', 'show'],
  ['facilitate', 'help'],
  ['individual', 'person'],
  ['numerous', 'many'],
  ['sufficient', 'enough'],
  ['terminate', 'end'],
]);

export const TODO_PATTERNS = Object.freeze(['TODO', 'FIXME', 'PLACEHOLDER', 'XXX', '[ ... ]', 'TBD']);

export const EXPLANATIONS = Object.freeze({
  wordyCut: 'Wordy — consider cutting.',
  hedge: 'Hedge — keep if it expresses real uncertainty.',
  filler: 'Filler opening — consider starting directly with the point. Keep it if the emphasis matters.',
  repeatedIntentional: 'Repeated word — “had had” / “that that” can be intentional; review.',
  repeated: 'Repeated word — possible duplicate.',
  todo: 'Placeholder marker — resolve before sharing.',
});
const wordyExplanation = (replacement) => `Wordy — consider “${replacement}”.`;
const simplerExplanation = (simpler) => `Simpler alternative: “${simpler}” — keep original if meaning differs.`;

const phrasesIn = (ctx, phrases) => findPhrases(ctx.text, phrases, 0, ctx.text.length, ctx.lower);

// Filler spans of one pass, from their collection (before wordiness, which
// they block) to their notes (after hedges).
const fillerSpansOf = new WeakMap();

export function collectFillerSpans(ctx) {
  const spans = ruleActive(ctx, 'filler')
    ? phrasesIn(ctx, FILLER_OPENINGS).filter((m) => ctx.allow('filler', m.from, m.to, m.match))
    : [];
  fillerSpansOf.set(ctx, spans);
}

export function wordinessRule(ctx) {
  if (!ruleActive(ctx, 'wordiness')) return;
  const fillers = rangeIndex(fillerSpansOf.get(ctx) || []);
  for (const { phrase, replacement } of WORDINESS) {
    for (const m of phrasesIn(ctx, [phrase])) {
      if (!ctx.allow('wordiness', m.from, m.to, m.match)) continue;
      if (fillers.overlaps(m.from, m.to)) continue;
      ctx.add(ctx.makeIssue({
        ruleId: 'wordiness', category: 'wordiness', from: m.from, to: m.to,
        explanation: replacement === null ? EXPLANATIONS.wordyCut : wordyExplanation(replacement),
        alternatives: replacement === null ? [] : [replacement],
        fix: replacement === null ? null : { replacement: ctx.preserveCase(m.match, replacement) },
      }));
    }
  }
}

// "May" is the month unless a sentence opens with it and no number follows.
const SPACE_THEN_DIGIT = /\s+\d/y;
const isMonth = (ctx, m) => {
  if (m.match !== 'May') return false;
  SPACE_THEN_DIGIT.lastIndex = m.to;
  return !ctx.sentenceAt.has(m.from) || SPACE_THEN_DIGIT.test(ctx.text);
};

export function hedgeRule(ctx) {
  if (!ruleActive(ctx, 'hedge')) return;
  for (const phrase of HEDGES) {
    for (const m of phrasesIn(ctx, [phrase])) {
      if (!ctx.allow('hedge', m.from, m.to, m.match)) continue;
      if (phrase === 'may' && isMonth(ctx, m)) continue;
      ctx.add(ctx.makeIssue({ ruleId: 'hedge', category: 'hedge', from: m.from, to: m.to, explanation: EXPLANATIONS.hedge }));
    }
  }
}

export function fillerRule(ctx) {
  if (!ruleActive(ctx, 'filler')) return;
  const protectedTerms = [...ctx.ignoredTerms, ...ctx.personalWords];
  for (const span of fillerSpansOf.get(ctx) || []) {
    const sentence = ctx.sentenceAt.get(span.from);
    let proposal = null;
    if (sentence && !ctx.structurallyQuoted(sentence.from, sentence.to)
      && !ctx.structurallyMarked(sentence.from, sentence.to) && !ctx.overlapsExcluded(sentence.from, sentence.to)) {
      proposal = openingAlternative(sentence.text, span.to - sentence.from, protectedTerms);
    }
    ctx.add(ctx.makeIssue({
      ruleId: 'filler', category: 'wordiness', from: span.from, to: proposal === null ? span.to : sentence.to,
      explanation: EXPLANATIONS.filler,
      fix: proposal === null ? null : { replacement: proposal, kind: 'opening', confidence: 'heuristic' },
    }));
  }
}

export function simplerRule(ctx) {
  if (!ruleActive(ctx, 'simpler')) return;
  for (const { phrase, replacement } of SIMPLER) {
    for (const m of phrasesIn(ctx, [phrase])) {
      if (!ctx.allow('simpler', m.from, m.to, m.match)) continue;
      const simpler = ctx.preserveCase(m.match, replacement);
      ctx.add(ctx.makeIssue({
        ruleId: 'simpler', category: 'simpler', from: m.from, to: m.to,
        explanation: simplerExplanation(replacement), alternatives: [simpler], fix: { replacement: simpler },
      }));
    }
  }
}

// Pairs { from, to, word } of the same eligible word twice in a row; a token
// that is not eligible in between breaks the run.
export function findRepeated(tokens) {
  const pairsFound = [];
  let previous = null;
  for (const token of tokens) {
    if (!token.eligible) { previous = null; continue; }
    const word = lowerCaseCopy(token.text);
    if (previous && previous.word === word) pairsFound.push({ from: previous.from, to: token.to, word });
    previous = { from: token.from, word };
  }
  return pairsFound;
}

export function repeatedRule(ctx) {
  if (!ruleActive(ctx, 'repeated')) return;
  for (const pair of findRepeated(ctx.tokens)) {
    const first = ctx.tokenAt.get(pair.from);
    // Both words have the same length-keeping lower case, hence the same length.
    const gap = ctx.text.slice(first.to, pair.to - first.text.length);
    if (gap === '' || !/^\s+$/.test(gap)) continue;
    if (/\n\s*\n/.test(ctx.text.slice(pair.from, pair.to))) continue;
    if (!ctx.allow('repeated', pair.from, pair.to)) continue;
    ctx.add(ctx.makeIssue({
      ruleId: 'repeated', category: 'repeated', from: pair.from, to: pair.to,
      explanation: pair.word === 'had' || pair.word === 'that' ? EXPLANATIONS.repeatedIntentional : EXPLANATIONS.repeated,
      alternatives: [first.text], fix: { replacement: first.text },
    }));
  }
}

// Markers are noted wherever they stand (code, headings, quotes); only
// ignoring the rule silences them.
export function todoRule(ctx) {
  if (!ruleActive(ctx, 'todo')) return;
  for (const m of phrasesIn(ctx, TODO_PATTERNS)) {
    ctx.add(ctx.makeIssue({ ruleId: 'todo', category: 'todo', from: m.from, to: m.to, explanation: EXPLANATIONS.todo }));
  }
}
