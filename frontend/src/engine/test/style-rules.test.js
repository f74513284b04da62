// The style rules through the analysis pass: notes with their exact ids,
// explanations, alternatives and fixes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { analyze } from '../analyze.js';
import * as passive from '../rules/passive.js';
import * as adverbs from '../rules/adverbs.js';
import * as wordiness from '../rules/wordiness.js';
import * as hedges from '../rules/hedges.js';
import * as filler from '../rules/filler.js';
import * as simpler from '../rules/simpler.js';
import * as todo from '../rules/todo.js';
import * as split from '../proposals/sentence-split.js';
import * as opening from '../proposals/opening.js';
import { findPhrases } from '../rules/helpers.js';

const notes = (text, request = {}) => analyze({ text, textRevision: 1, ...request }).issues
  .filter((n) => n.ruleId !== 'paragraph-long' && !n.ruleId.startsWith('sentence-long'));
const brief = (n) => [n.ruleId, n.exactText, n.fix ? n.fix.replacement : null];

test('word lists hold their stated sizes', () => {
  const sizes = [
    [passive.BE_FORMS, 12], [passive.BE_PROGRESSIVE_PREFIX, 9], [passive.GET_FORMS, 5], [passive.HAVE_FORMS, 6],
    [passive.MODAL_FORMS, 18], [passive.ADVERB_SKIP, 14], [passive.IRREGULAR, 67], [passive.ADJECTIVE_EXCLUSIONS, 53],
    [adverbs.INTENSIFIERS, 14], [adverbs.LY_EXCEPTIONS, 37],
    [wordiness.WORDINESS, 18], [hedges.HEDGES, 12], [filler.FILLER_OPENINGS, 3], [simpler.SIMPLER, 12],
    [todo.TODO_PATTERNS, 6],
    [split.SPLIT_BLOCKERS, 24], [split.REPORTING_WORDS, 53], [opening.OPENING_BLOCKERS, 12],
  ];
  for (const [list, size] of sizes) {
    assert.equal(list.length, size, String(list.slice(0, 3)));
    assert.equal(new Set(list.map((e) => (typeof e === 'string' ? e : e.phrase))).size, size, 'no repeats');
    assert.ok(Object.isFrozen(list));
  }
  assert.deepEqual(wordiness.WORDINESS.filter((p) => p.replacement === null).map((p) => p.phrase),
    ['it is important to note that', 'for all intents and purposes', 'in the process of', 'as a matter of fact']);
});

test('passive voice spans', () => {
  const cases = [
    ['The report was written by the editor.', ['was written']],
    ['The report was not always reviewed.', ['was not always reviewed']],
    ['It will have been finished.', ['will have been finished']],
    ['It has been decided.', ['has been decided']],
    ['He is being watched.', ['is being watched']],
    ['It got fixed.', ['got fixed']],
    ['She is tired. They were interested. The car was red. It has been tired.', []],
    ['It was not really very often reviewed.', []],
    ['The doors were, as planned, opened.', []],
    ['It was, already, reviewed.', ['was, already, reviewed']],
    ['It was; reviewed. It was: reviewed.', []],
    ['It wasn’t approved and it wasn\'t approved.', ['wasn’t approved', 'wasn\'t approved']],
    ['The ring was gilded and bed was used.', ['was gilded', 'was used']],
    ['It may be sent. It cannot be bed.', ['may be sent']],
  ];
  for (const [text, want] of cases) {
    const found = notes(text).filter((n) => n.ruleId === 'passive');
    assert.deepEqual(found.map((n) => n.exactText), want, text);
  }
  const [note] = notes('The report was written.');
  assert.deepEqual(note, {
    id: 'passive@11-22', ruleId: 'passive', category: 'passive', severity: 'review', confidence: 'heuristic',
    from: 11, to: 22, exactText: 'was written', explanation: 'Possible passive voice. If the actor matters, name them.',
    alternatives: [], fix: null,
  });
});

test('adverbs and intensifiers follow their settings', () => {
  const text = 'A very long day went Extremely quickly, early and daily, for family in Italy; fly.';
  const cases = [
    [{}, [['intensifier', 'very', ''], ['intensifier', 'Extremely', ''], ['adverb', 'quickly', '']]],
    [{ intensifier: 'normal' }, [['intensifier', 'very', ''], ['intensifier', 'Extremely', ''], ['adverb', 'quickly', '']]],
    [{ intensifier: 'strict', adverb: false }, [['intensifier', 'very', ''], ['intensifier', 'Extremely', '']]],
    [{ intensifier: false }, [['adverb', 'quickly', '']]],
    [{ intensifier: false, adverb: false }, []],
  ];
  for (const [rules, want] of cases) {
    assert.deepEqual(notes(text, { overrides: { rules } }).map(brief), want, JSON.stringify(rules));
  }
  assert.deepEqual(notes(text, { ignoredRuleIds: ['intensifier'] }).map(brief), [['adverb', 'quickly', '']]);
  // "rather than" compares: removing "rather" would leave "walk than drive".
  const rather = 'We chose to walk rather than drive, Rather\nThan wait; it was rather good, rather thankless.';
  assert.deepEqual(notes(rather).map(brief), [['intensifier', 'rather', ''], ['intensifier', 'rather', '']]);
  assert.deepEqual(notes(rather).map((n) => n.from), [rather.indexOf('rather good'), rather.indexOf('rather thank')]);
  const [very] = notes('A very long day.');
  assert.equal(very.explanation, 'Intensifier — check whether it adds useful detail.');
  assert.equal(notes('Run quickly.')[0].explanation, 'Possible adverb — check whether it adds useful detail.');
});

test('negating adverbs keep their note but offer no removal, which would reverse the meaning', () => {
  const text = 'Libraries rarely close. We Hardly slept, barely ate, scarcely spoke and nearly left; it ran infrequently, slowly.';
  assert.deepEqual(notes(text).map(brief), [
    ['adverb', 'rarely', null], ['adverb', 'Hardly', null], ['adverb', 'barely', null], ['adverb', 'scarcely', null],
    ['adverb', 'nearly', null], ['adverb', 'infrequently', null], ['adverb', 'slowly', ''],
  ]);
});

test('phrase rules: wordiness, filler openings, hedges, simpler words, placeholders', () => {
  const cases = [
    ['In order to win, we ran.', [['wordiness', 'In order to', 'To']]],
    ['İ in order to go.', [['wordiness', 'in order to', 'to']]],
    ['It is important to note that costs rose.', [['filler', 'It is important to note that costs rose.', 'Costs rose.']]],
    ['As a matter of fact, because costs rose, we waited.', [['filler', 'As a matter of fact', null]]],
    ['We saw, as a matter of fact, nothing.', [['filler', 'as a matter of fact', null]]],
    ['Maybe it may rain.', [['hedge', 'Maybe', null], ['hedge', 'may', null]]],
    ['May we begin? We met in May. On May 5 it ended.', [['hedge', 'May', null]]],
    ['May 5 was the day.', []],
    ['We utilize and Utilize it, utilized by individuals.', [['simpler', 'utilize', 'use'], ['simpler', 'Utilize', 'Use']]],
    ['TODO: fix [ ... ] and tbd, not TODOs.', [['todo', 'TODO', null], ['todo', '[ ... ]', null], ['todo', 'tbd', null]]],
    ['```\ntodo\n```\n', [['todo', 'todo', null]]],
    ['In\norder to go.', []],
    ['𝐀in order to go.', []],
  ];
  for (const [text, want] of cases) assert.deepEqual(notes(text).map(brief), want, text);

  const [wordy] = notes('In order to win.');
  assert.deepEqual([wordy.explanation, wordy.alternatives], ['Wordy — consider “to”.', ['to']]);
  const [cut] = notes('It was, for all intents and purposes, over.');
  assert.deepEqual([cut.ruleId, cut.explanation, cut.fix], ['wordiness', 'Wordy — consider cutting.', null]);
  const [filler] = notes('It is important to note that costs rose.');
  assert.deepEqual([filler.category, filler.explanation, filler.fix], ['wordiness',
    'Filler opening — consider starting directly with the point. Keep it if the emphasis matters.',
    { replacement: 'Costs rose.', kind: 'opening', confidence: 'heuristic' }]);
  const [simpler] = notes('Utilize it.');
  assert.deepEqual([simpler.explanation, simpler.alternatives],
    ['Simpler alternative: “use” — keep original if meaning differs.', ['Use']]);
  assert.equal(notes('Maybe.')[0].explanation, 'Hedge — keep if it expresses real uncertainty.');
  assert.equal(notes('TBD.')[0].explanation, 'Placeholder marker — resolve before sharing.');

  // With the filler rule off the shared phrase is a wordiness note without fix.
  assert.deepEqual(notes('It is important to note that costs rose.', { overrides: { filler: false } }).map(brief),
    [['wordiness', 'It is important to note that', null]]);
  // Protected terms keep the rest's case.
  assert.deepEqual(notes('As a matter of fact, wiki pages grew.', { personalWords: ['Wiki'] }).map(brief),
    [['filler', 'As a matter of fact, wiki pages grew.', 'wiki pages grew.']]);
  // Hedge settings: true and "normal" are off for hedges.
  for (const [hedge, count] of [[true, 0], ['normal', 0], ['off', 0], ['note', 1], ['strict', 1]]) {
    assert.equal(notes('Maybe.', { overrides: { rules: { hedge } } }).length, count, String(hedge));
  }
});

test('the common filter: ignored words, excluded ranges and quotes', () => {
  assert.deepEqual(notes('Maybe so. Perhaps not.', { personalWords: ['MAYBE'], ignoredTerms: ['perhaps'] }), []);
  assert.deepEqual(notes('Use `very` and [a link](https://example.com/utilize).'), []);
  assert.deepEqual(notes('TODO in a [link](https://x.io/TODO).').map(brief), [['todo', 'TODO', null], ['todo', 'TODO', null]]);
  assert.deepEqual(notes('TODO', { ignoredRuleIds: ['todo'] }), []);
  // Two touching quote lines read as one quote.
  const quoted = '> We had had\n> enough of it.';
  assert.deepEqual(notes(quoted), []);
  assert.deepEqual(notes(quoted, { overrides: { excludeQuotes: false } }).map(brief), [['repeated', 'had had', 'had']]);
  assert.deepEqual(notes(quoted, { overrides: { repeated: 'strict' } }).map(brief), [['repeated', 'had had', 'had']]);
  // A note across two lines of one block quote lies inside the quote (the
  // fallback segmenter keeps the two lines in one sentence).
  const across = '> The report was\n> written last week.';
  const saved = Intl.Segmenter;
  delete Intl.Segmenter;
  try {
    assert.deepEqual(notes(across), []);
    assert.deepEqual(notes(across, { overrides: { rules: { passive: 'strict' } } }).map(brief),
      [['passive', 'was\n> written', null]]);
  } finally {
    Intl.Segmenter = saved;
  }
  assert.deepEqual(notes('> We utilize it.', { overrides: { simpler: 'strict' } }).map(brief), [['simpler', 'utilize', 'use']]);
  assert.deepEqual(notes('> We utilize it.', { overrides: { simpler: 'normal' } }), []);
});

test('repeated words', () => {
  const cases = [
    ['the the end', [['repeated', 'the the', 'the']]],
    ['The the end', [['repeated', 'The the', 'The']]],
    ['the, the end', []],
    ['the\n\nthe end', []],
    ['the\nthe end', [['repeated', 'the\nthe', 'the']]],
    ['go go go', [['repeated', 'go go', 'go'], ['repeated', 'go go', 'go']]],
    ['the `x` the', []],
  ];
  for (const [text, want] of cases) assert.deepEqual(notes(text).map(brief), want, text);
  assert.equal(notes('We had had it.')[0].explanation, 'Repeated word — “had had” / “that that” can be intentional; review.');
  assert.equal(notes('so so.')[0].explanation, 'Repeated word — possible duplicate.');
  assert.deepEqual(notes('so so.')[0].alternatives, ['so']);
});

test('no style note when the text is not English', () => {
  const text = 'Это предложение очень длинное и написано по-русски. TODO maybe very.';
  assert.deepEqual(notes(text), []);
});

test('findPhrases: whole words, overlapping, astral letters are letters', () => {
  const text = 'a-b ab ab abab 𝐀ab ab𝐀 ab';
  assert.deepEqual(findPhrases(text, ['ab']).map((m) => m.from), [4, 7, 25]);
  assert.deepEqual(findPhrases('aa aa aa', ['aa aa']).map((m) => m.from), [0, 3]);
  assert.deepEqual(findPhrases('x ab ab', ['ab'], 0, 4).map((m) => m.match), ['ab']);
});
