import assert from 'node:assert/strict';
import { test } from 'node:test';
import { chooseActive, coverageLine, reviewerNotes, splitGroups, truncate } from './inspector-model.js';

const result = (rules, englishLikely = true) => ({
  config: { rules },
  metrics: { language: { englishLikely } },
  issues: [],
});
const ALL_ON = { wordiness: true, filler: true, simpler: true, adverb: true, intensifier: true, passive: true, hedge: 'note', repeated: true, todo: true };

test('coverage line: the engine decides whether the hedge rule is on', () => {
  const line = (rules, extra = {}) => coverageLine({ result: result(rules), reviewer: 'clarity', ...extra });
  assert.match(line(ALL_ON), /passive voice, hedges, sentence/);
  for (const hedge of [true, 'normal', 'off', false]) assert.doesNotMatch(line({ ...ALL_ON, hedge }), /hedges/, String(hedge));
  assert.doesNotMatch(line(ALL_ON, { ignoredRuleIds: ['passive'] }), /passive voice/);
  assert.equal(
    coverageLine({ result: result(ALL_ON, false), reviewer: 'clarity' }),
    'No automated checks enabled in this pass. English heuristic checks are paused for this text. Article exclusions apply.',
  );
});

test('reviewers, groups and the active note', () => {
  const n = (ruleId, category, from, extra = {}) => ({ ruleId, category, from, to: from + 3, exactText: ruleId, ...extra });
  const r = {
    issues: [n('passive', 'passive', 0), n('spell', 'spelling', 5), n('paragraph-long', 'paragraph', 0, { to: 0 }), n('adverb', 'adverb', 9)],
    structure: { issues: [n('heading-gap', 'structure', 2), n('question', 'structure', 4, { prompt: true })] },
  };
  assert.deepEqual(reviewerNotes(r, 'clarity', ['adverb']).map((x) => x.ruleId), ['passive']);
  assert.deepEqual(reviewerNotes(r, 'proofread', []).map((x) => x.ruleId), ['spell']);
  assert.deepEqual(reviewerNotes(r, 'structure', []).map((x) => x.ruleId), ['heading-gap', 'question', 'paragraph-long']);
  const groups = splitGroups(reviewerNotes(r, 'structure', []), (x) => x.ruleId === 'heading-gap');
  assert.deepEqual(Object.values(groups).map((g) => g.map((x) => x.ruleId)), [['paragraph-long'], ['question'], ['heading-gap']]);
  // Two equal notes: the one nearer to the old position stays active.
  const list = [n('passive', 'passive', 10), n('passive', 'passive', 40)];
  assert.equal(chooseActive(list, { ruleId: 'passive', exactText: 'passive', from: 35 }, 0), 1);
  assert.equal(chooseActive(list, { from: 20 }, 0), 1);
  assert.equal(chooseActive(list, null, 99), 0);
  assert.equal(chooseActive([], null, 0), -1);
  assert.equal(truncate('a  b\n\tc', 3), 'a …');
});
