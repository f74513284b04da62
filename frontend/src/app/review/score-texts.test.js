import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  announcementText, countProseWords, detailFigures, gradeLines, meterPlacement, targetGrade, versionText, wordCountText,
} from './score-texts.js';

const grade = (value) => ({ label: value > 12 ? 'College+' : String(value), value });

describe('grade lines', () => {
  const cases = [
    {
      name: 'early estimate takes the provisional label',
      metrics: { grade: null, provisionalGrade: grade(8), eligibleWords: 60, rawAri: 7.2 },
      want: {
        main: 'Early estimate: grade 8 (target 8)',
        tooltip: 'Early estimate from ~30 words (ARI7.2). Steady after 100+ prose words and 5+ sentences.',
        status: '~Grade 8', meterValue: 8,
      },
    },
    {
      name: 'early estimate without a label rounds the raw grade up, at least 1',
      metrics: { grade: null, provisionalGrade: {}, eligibleWords: 30, rawAri: 0.2 },
      want: { main: 'Early estimate: grade 1 (target 8)', status: '~Grade 1', meterValue: 0.2 },
    },
    {
      name: 'early estimate of College+',
      metrics: { grade: null, provisionalGrade: grade(14), eligibleWords: 40, rawAri: 13.4 },
      want: { main: 'Early estimate: College+ (target grade 8)', status: '~Grade College+' },
    },
    {
      name: 'steady College+',
      metrics: { grade: grade(14), provisionalGrade: grade(14), eligibleWords: 300, rawAri: 13.6 },
      want: {
        main: 'College+ reading level', status: 'Grade College+', meterValue: 14, sub: 'Target: grade 8.',
        tooltip: 'U.S. school-grade scale (ARI 13.6). An estimate — not a verdict.',
      },
    },
    {
      name: 'steady grade without a raw figure',
      metrics: { grade: { label: '9' }, rawAri: null },
      want: { main: 'Estimated reading grade: 9', tooltip: 'U.S. school-grade scale (ARI). An estimate — not a verdict.', meterValue: 9 },
    },
    {
      name: 'under 30 words is too little text',
      metrics: { grade: null, provisionalGrade: grade(5), eligibleWords: 29, rawAri: 4.1 },
      want: { main: 'Too little text for a steady estimate', tooltip: null, status: '—', meterValue: null },
    },
  ];
  for (const { name, metrics, want } of cases) {
    test(name, () => {
      const lines = gradeLines(metrics, 8);
      for (const [key, value] of Object.entries(want)) assert.equal(lines[key], value, key);
    });
  }

  test('the target is 8 when absent or 0', () => {
    assert.deepEqual([targetGrade({}), targetGrade({ targetGrade: 0 }), targetGrade({ targetGrade: 11 }), targetGrade(null)], [8, 8, 11, 8]);
  });
});

test('meter placement clamps both ends to grades 1..16', () => {
  const cases = [[13, 8, 80, 46.67], [16, 8, 100, 46.67], [22, 20, 100, 100], [0, 1, 0, 0]];
  for (const [value, target, fill, marker] of cases) {
    const placed = meterPlacement(value, target);
    assert.equal(Math.round(placed.fillPercent * 100) / 100, fill, `fill at ${value}`);
    assert.equal(Math.round(placed.targetPercent * 100) / 100, marker, `marker at ${target}`);
  }
});

test('figures: one decimal or a dash, SMOG marked below 30 sentences, warnings last', () => {
  const result = {
    metrics: { rawAri: 9.04, rawFk: null, rawCl: 10, rawSmog: 11.25, eligibleWords: 140, proseSentences: 12, charCount: 800 },
    warnings: [{ message: 'Too little text for a steady estimate.' }, { message: 'SMOG suppressed below 30 sentences (conservative product choice).' }],
  };
  assert.deepEqual(detailFigures(result), [
    ['ARI (primary)', '9.0'], ['Flesch-Kincaid', '—'], ['Coleman-Liau', '10.0'], ['SMOG', '11.3 (suppressed <30)'],
    ['Prose words', '140'], ['Sentences', '12'], ['Characters', '800'],
    ['Notes', 'Too little text for a steady estimate. SMOG suppressed below 30 sentences (conservative product choice).'],
  ]);
  assert.equal(detailFigures({ metrics: { ...result.metrics, proseSentences: 30 }, warnings: [] })[3][1], '11.3');
});

test('version line', () => {
  const base = { engineVersion: '0.1.3', configVersion: 2 };
  assert.equal(versionText({ ...base, config: { customized: false } }), 'Engine 0.1.3 · config v2. Syllable metrics approximate.');
  assert.equal(versionText({ ...base, config: { customized: true } }), 'Engine 0.1.3 · config v2 · preset customized. Syllable metrics approximate.');
});

test('prose words join inner apostrophes and hyphens and need a letter', () => {
  const cases = [
    ['well-known writer\'s', 2],
    ['the writer’s well-known e-mail', 4],
    ['1999 and 42nd -- 3.14', 2],
    ['rock \'n\' roll - end- -start', 5],
    ['cafe\u0301 au lait', 3],
    ['', 0],
  ];
  for (const [text, want] of cases) assert.equal(countProseWords(text), want, text);
});

test('word count and summary texts', () => {
  assert.deepEqual([wordCountText(1), wordCountText(0), wordCountText(140), wordCountText(140, 2), wordCountText(1, 1)],
    ['1 word', '0 words', '140 words', '2 of 140 words', '1 of 1 word']);
  assert.equal(announcementText({ grade: grade(9), eligibleWords: 140 }, 3), 'grade 9, 3 issues, 140 prose words.');
  assert.equal(announcementText({ grade: grade(13), eligibleWords: 500 }, 0), 'College plus, 0 issues, 500 prose words.');
  assert.equal(announcementText({ grade: null, eligibleWords: 40 }, 1), 'no steady grade yet, 1 issues, 40 prose words.');
});
