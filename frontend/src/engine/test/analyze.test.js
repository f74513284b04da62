import { test } from 'node:test';
import assert from 'node:assert/strict';
import { analyze, detectLanguage } from '../analyze.js';
import { tokenize } from '../tokenizer.js';

// n sentences of `words` words each, alternating "word" (4 letters) and "texts" (5).
const plain = (n, words = 20) => Array.from({ length: n }, () => {
  const list = Array.from({ length: words }, (_, i) => (i % 2 ? 'texts' : 'word'));
  list[0] = 'Word';
  return `${list.join(' ')}.`;
}).join(' ');
const codes = (result) => result.warnings.map((w) => w.code);
const LONG = `${plain(1, 30).slice(0, -1)}`; // 30 words, no full stop

test('empty text gives a complete, empty result', () => {
  const result = analyze({ text: null, textRevision: 3 });
  assert.deepEqual(result.metrics, {
    totalWords: 0, eligibleWords: 0, proseSentences: 0, rawAri: null, rawFk: null, rawCl: null, rawSmog: null,
    grade: null, gradeSuppressed: true, provisionalGrade: null, readingTime: '<1 min', charCount: 0,
    language: { code: 'unknown', englishLikely: true },
  });
  assert.deepEqual([result.sentences, result.issues, result.paragraphs, codes(result)], [[], [], 0, ['small-sample']]);
  assert.deepEqual([result.engineVersion, result.configVersion, result.textRevision, result.config.id],
    ['0.1.3', 2, 3, 'clear']);
});

test('100 words in 5 sentences: exact counts, grades and warnings', () => {
  const result = analyze({ text: plain(5), textRevision: 1 });
  const m = result.metrics;
  assert.deepEqual([m.totalWords, m.eligibleWords, m.proseSentences, m.gradeSuppressed], [100, 100, 5, false]);
  const close = (a, b) => assert.ok(Math.abs(a - b) < 1e-9, `${a} vs ${b}`);
  close(m.rawAri, 9.765);
  close(m.rawFk, 0.39 * 20 + 11.8 - 15.59);
  close(m.rawCl, 0.0588 * 450 - 0.296 * 5 - 15.8);
  close(m.rawSmog, 3.1291);
  assert.deepEqual(m.grade, { label: '10', value: 10, raw: m.rawAri });
  assert.deepEqual(m.provisionalGrade, m.grade);
  assert.deepEqual(codes(result), ['smog-suppressed']);
  assert.equal(result.sentences.length, 5);
  assert.deepEqual(result.sentences.map((s) => [s.wordCount, s.mark]), Array(5).fill([20, null]));
  assert.deepEqual([m.readingTime, result.paragraphs, result.issues], ['<1 min', 1, []]);
});

test('small samples keep a provisional grade', () => {
  const text = `${plain(9, 10)} ${plain(1, 9)}`;
  const m = analyze({ text }).metrics;
  assert.deepEqual([m.eligibleWords, m.proseSentences, m.gradeSuppressed, m.grade], [99, 10, true, null]);
  assert.equal(m.provisionalGrade.value, 5); // 4.71 × 4.5 + 0.5 × 9.9 − 21.43 = 4.715
  assert.deepEqual(codes(analyze({ text })), ['small-sample', 'smog-suppressed']);
});

test('reading time follows the reading speed', () => {
  const text = plain(15);
  for (const [overrides, want] of [[{}, '2 min'], [{ readingWpm: 100 }, '3 min'], [{ readingWpm: 400 }, '<1 min']]) {
    assert.equal(analyze({ text, overrides }).metrics.readingTime, want, JSON.stringify(overrides));
  }
});

test('markup counts in totalWords but not in eligible words', () => {
  const text = '---\ntitle: Front matter\n---\n# A heading here\n\n```\nsome code words\n```\n'
    + 'Prose with `inline code` and https://example.com/path here.\n';
  const result = analyze({ text });
  assert.deepEqual([result.metrics.totalWords, result.metrics.eligibleWords], [19, 4]);
  assert.deepEqual(result.sentences.map((s) => [s.excluded, s.wordCount]), [[true, 0], [true, 0], [true, 0], [false, 4]]);
  assert.equal(result.metrics.proseSentences, 1);
});

test('long-sentence marks and notes', () => {
  const linked = `${LONG} \`code\`.`;
  const quoted = `> ${LONG}.`;
  const cases = [
    ['plain', { text: `${LONG}.` }, 'yellow', ['sentence-long-yellow']],
    ['inline code', { text: linked }, 'yellow', []],
    ['ignored id', { text: `${LONG}.`, ignoredRuleIds: ['sentence-long-yellow'] }, 'yellow', []],
    ['quote excluded', { text: quoted }, 'yellow', []],
    ['quote included', { text: quoted, overrides: { excludeQuotes: false } }, 'yellow', ['sentence-long-yellow']],
    ['essay, by its grade', { text: `${LONG}.`, mode: 'essay' }, 'yellow', ['sentence-long-yellow']],
    ['twenty words', { text: plain(1) }, null, []],
  ];
  for (const [name, request, mark, rules] of cases) {
    const result = analyze(request);
    assert.equal(result.sentences[0].mark, mark, name);
    assert.deepEqual(result.issues.map((i) => i.ruleId), rules, name);
  }
  const [note] = analyze({ text: `${LONG}.` }).issues;
  assert.deepEqual(note, {
    id: `sentence-long-yellow@0-${LONG.length + 1}`, ruleId: 'sentence-long-yellow', category: 'sentence',
    severity: 'review', confidence: 'deterministic', from: 0, to: LONG.length + 1, exactText: `${LONG}.`,
    explanation: 'Lengthy sentence — look for a complete thought to split off. Keep conditions, '
      + 'qualifications and cause-and-effect relationships together.',
    alternatives: [], fix: null,
  });
});

test('paragraph note survives ignored rule ids and the language guess', () => {
  const long = plain(7); // 140 words
  const result = analyze({ text: `${long}\n \n${long}\n\nShort one.`, ignoredRuleIds: ['paragraph-long'] });
  assert.equal(result.paragraphs, 3);
  assert.deepEqual(result.issues.map((i) => [i.ruleId, i.from, i.to, i.severity, i.explanation]), [
    ['paragraph-long', 0, 0, 'info', '2 paragraphs over 120 words — advice, not an error.'],
  ]);
  assert.equal(analyze({ text: long, mode: 'essay' }).issues.length, 0);
  assert.equal(analyze({ text: long }).issues[0].explanation, '1 paragraph over 120 words — advice, not an error.');
});

test('non-English text: no marks or rule notes, grade still computed', () => {
  const cyrillic = Array.from({ length: 12 }, () => 'Это очень длинное предложение о погоде и городе, '
    + 'которое написано только для проверки, чтобы было много слов в каждом предложении сегодня утром.').join(' ');
  const result = analyze({ text: cyrillic });
  assert.equal(result.metrics.language.code, 'non-en');
  assert.ok(result.sentences.every((s) => s.mark === null && s.rawAri !== null));
  assert.equal(result.metrics.gradeSuppressed, false);
  assert.ok(result.metrics.grade);
  assert.deepEqual(codes(result), ['non-english', 'smog-suppressed']);
  assert.deepEqual(result.issues.map((i) => i.ruleId), ['paragraph-long']);
});

test('language guess', () => {
  const guess = (text) => detectLanguage(text, tokenize(text).filter((t) => t.eligible));
  const diacritics = 'Años después según él señoría está más allá también árbol corazón última '
    + 'canción pequeño niño mañana jamás además país camión fútbol';
  assert.deepEqual(guess('   \n'), { code: 'unknown', englishLikely: true });
  assert.deepEqual(guess(diacritics), { code: 'non-en?', englishLikely: false,
    detail: 'non-English Latin diacritics without English function words' });
  assert.equal(guess(`${diacritics} and`).code, 'en');
  assert.equal(guess('Привет мир, как дела? and ok').code, 'non-en');
});

test('revision counter, untrusted request fields', () => {
  const first = analyze({}).textRevision;
  assert.equal(analyze({ text: 'x' }).textRevision, first + 1);
  assert.equal(analyze({ textRevision: 0 }).textRevision, 0);
  const hostile = JSON.parse('{"text": 12345, "mode": {"x": 1}, "ignoredTerms": [7, null], "personalWords": "no",'
    + ' "overrides": {"__proto__": {"redWords": 1}, "rules": "strict", "readingWpm": null}}');
  const result = analyze(hostile);
  assert.deepEqual([result.metrics.totalWords, result.config.id, result.config.customized], [0, 'clear', false]);
  assert.throws(() => analyze({ overrides: { readingWpm: Number.NaN } }), { message: 'Invalid config: readingWpm 100–400' });
  assert.equal(analyze(null).metrics.totalWords, 0);
});

test('fallback segmenter warning', () => {
  const saved = Intl.Segmenter;
  delete Intl.Segmenter;
  try {
    assert.deepEqual(codes(analyze({ text: plain(5) })), ['segmenter-fallback', 'smog-suppressed']);
  } finally { Intl.Segmenter = saved; }
});

test('a dotted capital I moves no note', () => {
  const spans = (text) => analyze({ text }).issues.map((i) => [i.ruleId, i.from, i.to, i.exactText]);
  const dotted = spans('İstanbul İs big. We left in order to rest.');
  assert.deepEqual(dotted, spans('Istanbul Is big. We left in order to rest.'));
  assert.deepEqual(dotted, [['wordiness', 25, 36, 'in order to']]);
});

test('long sentences carry split proposals only in plain prose', () => {
  const plainSplit = 'We checked the figures twice last week, and we sent the final report to the board.';
  const split = 'We checked the figures twice last week. And we sent the final report to the board.';
  const cases = [
    ['plain', plainSplit, [split]],
    ['quoted', `"${plainSplit}"`, []],
    ['marked up', plainSplit.replace('final', '*final*'), []],
    ['ambiguous quotes elsewhere', `${plainSplit} He said ”no.`, []],
  ];
  for (const [name, text, want] of cases) {
    const [note] = analyze({ text, overrides: { yellowWords: 10 } }).issues.filter((i) => i.ruleId === 'sentence-long-yellow');
    assert.deepEqual(note.alternatives, want, name);
    assert.deepEqual(note.fix, want.length
      ? { replacement: split, replacements: [split], kind: 'structural', confidence: 'heuristic' } : null, name);
    assert.ok(note.explanation.startsWith(want.length ? 'This proposal replaces' : 'Lengthy sentence'), name);
  }
});
