import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { MODES } from '../../engine/config.js';
import { activeProfileConfig } from '../persist/review-settings.js';
import {
  ORDER_MESSAGE, RULE_LABELS, customNoteText, hedgeSelectValue, learnFromSample, parseWordList, ruleSelectValue, thresholdProblem,
} from './settings-logic.js';

describe('parseWordList', () => {
  test('trims, drops empties and repeats ignoring case, keeping the first spelling', () => {
    assert.deepEqual(parseWordList(' Alpha, alpha,, ALPHA , beta '), { words: ['Alpha', 'beta'], truncated: false });
  });
  test('a distinct word past the limit stops the walk', () => {
    const raw = Array.from({ length: 305 }, (_, i) => `w${i}`).join(',');
    const { words, truncated } = parseWordList(raw, 300);
    assert.equal(words.length, 300);
    assert.equal(truncated, true);
    assert.equal(parseWordList('a,b,A', 2).truncated, false);
  });
});

test('thresholds: range and order against the current configuration', () => {
  const clear = activeProfileConfig({ activeProfile: 'clear', profiles: {} });
  const cases = [
    ['yellowWords', '45', ORDER_MESSAGE],
    ['yellowWords', '40', null],
    ['redWords', '20', ORDER_MESSAGE],
    ['yellowGrade', '17', ORDER_MESSAGE],
    ['targetGrade', '0', 'Enter a value between 1 and 35.'],
    ['minGradeWords', '', 'Enter a value between 5 and 100.'],
    ['redGrade', '20.5', null],
  ];
  for (const [key, raw, message] of cases) assert.equal(thresholdProblem(key, raw, clear).message, message, `${key} ${raw}`);
});

test('the essay profile shows its preset unless customised; rules merge over the preset', () => {
  const essay = activeProfileConfig({ activeProfile: 'essay', profiles: { essay: { rules: { adverb: false } } } });
  assert.deepEqual([essay.targetGrade, essay.yellowWords, essay.redWords, essay.yellowGrade, essay.redGrade, essay.minGradeWords], [12, 35, 55, 14, 18, 14]);
  assert.equal(essay.rules.adverb, false);
  assert.equal(essay.rules.passive, MODES.essay.rules.passive);
});

test('the rule switches: eight rows in display order, hedge left to its own control', () => {
  assert.deepEqual(RULE_LABELS, [
    ['passive', 'Passive voice notes'], ['adverb', 'Adverb (-ly) notes'], ['intensifier', 'Intensifier notes'],
    ['wordiness', 'Wordiness'], ['filler', 'Filler openings'], ['simpler', 'Simpler words'],
    ['repeated', 'Repeated words'], ['todo', 'Placeholder markers (TODO)'],
  ]);
});

test('rule and hedge selects show what the engine does', () => {
  assert.deepEqual([true, 'normal', false, 'off', 'strict'].map(ruleSelectValue), ['normal', 'normal', 'off', 'off', 'strict']);
  assert.deepEqual(['note', 'strict', 'off', true, false, 'normal'].map(hedgeSelectValue), ['note', 'strict', 'off', 'off', 'off', 'off']);
});

test('customisation note counts the entry keys', () => {
  assert.deepEqual([undefined, {}, { rules: {} }, { rules: {}, targetGrade: 9 }].map(customNoteText),
    ['', '', 'Customized (1 override).', 'Customized (2 overrides).']);
});

describe('learnFromSample', () => {
  test('repeated words by count, and the average sentence length', () => {
    assert.deepEqual(learnFromSample('Apples and apples. Pears, apples and pears!'), { candidates: ['apples', 'pears'], average: 4 });
  });
  test('capitals only: words but no average; nothing useful gives null', () => {
    assert.deepEqual(learnFromSample('GARDEN GARDEN WALLS WALLS.'), { candidates: ['garden', 'walls'], average: null });
    assert.equal(learnFromSample('   '), null);
    assert.equal(learnFromSample('...'), null);
  });
});
