import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  breakOptionLabel, chooseActive, coverageLine, findingRows, reviewerNotes, splitGroups, surroundingContext, truncate,
} from './inspector-model.js';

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

test('findings list: pages of 50, the current row, prompts and labels', () => {
  const notes = Array.from({ length: 120 }, (_, i) => ({ category: i % 2 ? 'adverb' : 'nope', exactText: `note ${i}`, explanation: 'x' }));
  notes[3] = { prompt: true, category: 'structure', exactText: '', explanation: 'Does the  opening\nwork?' };
  const pages = [50, 100, 150].map((limit) => findingRows(notes, limit, 51));
  assert.deepEqual(pages.map((p) => [p.rows.length, p.more]), [[50, true], [100, true], [120, false]]);
  assert.deepEqual(pages[0].rows.slice(0, 4).map((r) => [r.id, r.text, r.label]), [
    ['finding-0', 'note 0', 'Structure'], ['finding-1', 'note 1', 'Adverb'], ['finding-2', 'note 2', 'Structure'],
    ['finding-3', 'Prompt: Does the opening work?', 'Prompt'],
  ]);
  assert.deepEqual(pages[1].rows.filter((r) => r.current).map((r) => r.index), [51]);
  assert.deepEqual(findingRows([], 50, -1), { rows: [], more: false });
  assert.equal(findingRows([{ exactText: 'y'.repeat(150) }], 50, 0).rows[0].text, `${'y'.repeat(99)}…`);
});

test('cuts for display never split a surrogate pair', () => {
  const emoji = '😀';
  // 99 units would end on the high half of the emoji at 98..99.
  assert.equal(truncate(`${'a'.repeat(98)}${emoji}tail`, 100), `${'a'.repeat(98)}…`);
  assert.equal(truncate(`${'a'.repeat(97)}${emoji}tail`, 100), `${'a'.repeat(97)}${emoji}…`);
  // The 70 units before the break would begin on the low half.
  const text = `${emoji}${'b'.repeat(69)}`;
  assert.equal(breakOptionLabel(text, text.length), `After: ${'b'.repeat(69)}`);
  // The context window of 600 units would end inside the emoji at 599..600.
  const body = `x${'c'.repeat(598)}${emoji}after`;
  assert.equal(surroundingContext(body, 0, 0), `x${'c'.repeat(598)}`);
  assert.equal(surroundingContext(`one\n\ntwo ${emoji}`, 8, 9), `\n\ntwo ${emoji}`);
});
