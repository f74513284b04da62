import { test } from 'node:test';
import assert from 'node:assert/strict';
import { segmentSentences, segmentWithIntl, protectSpans } from '../segmenter.js';
import { ruleSentenceEnds } from '../sentence-rules.js';

const texts = (text) => segmentSentences(text).sentences.map((s) => s.text);

// Runs `fn` with the platform's sentence segmenter removed or replaced.
function withSegmenter(replacement, fn) {
  const saved = Intl.Segmenter;
  if (replacement === undefined) delete Intl.Segmenter; else Intl.Segmenter = replacement;
  try { return fn(); } finally { Intl.Segmenter = saved; }
}
// The platform's sentences of the whole text, trailing white space removed.
function platformSpans(text) {
  const spans = [];
  for (const seg of new Intl.Segmenter('en', { granularity: 'sentence' }).segment(text)) {
    const end = seg.index + seg.segment.trimEnd().length;
    if (end > seg.index) spans.push([seg.index, end]);
  }
  return spans;
}
class ThrowingSegmenter { constructor() { throw new Error('segmenter broken'); } }

const BOTH = [
  ['Dr. Rivera called. She left.', ['Dr. Rivera called.', 'She left.']],
  ['See fig. 2 below.', ['See fig. 2 below.']],
  ['We asked for no. Then we left.', ['We asked for no. Then we left.']],
  ['They told us. Then we left.', ['They told us. Then we left.']],
  // No join over a blank line, whatever the last word.
  ['He was in charge of us.\n\nI felt lonely.', ['He was in charge of us.', 'I felt lonely.']],
  ['We asked for no.\n\nThen D.C.\n\nThen Dr.\n\nRivera.', ['We asked for no.', 'Then D.C.', 'Then Dr.', 'Rivera.']],
  ['Bring pens etc. The rest is here.', ['Bring pens etc.', 'The rest is here.']],
  ['Bring pens etc. and some paper.', ['Bring pens etc. and some paper.']],
  ['It costs 3.5 euros. Fine.', ['It costs 3.5 euros.', 'Fine.']],
  ['Read https://example.com/a. Then rest.', ['Read https://example.com/a. Then rest.']],
  ['He said "Stop." Then he left.', ['He said "Stop."', 'Then he left.']],
  ['?! ... --', []],
  ['Take e.g. apples. Or i.e. pears.', ['Take e.g. apples.', 'Or i.e. pears.']],
];

test('sentences with the platform segmenter', () => {
  for (const [text, want] of BOTH) assert.deepEqual(texts(text), want, text);
  assert.equal(segmentSentences('One. Two.').usedFallback, false);
});

test('fallback segmenter when the platform has none', () => {
  withSegmenter(undefined, () => {
    for (const [text, want] of BOTH) assert.deepEqual(texts(text), want, text);
    const cases = [
      ['J. Rivera wrote it. Yes.', ['J. Rivera wrote it.', 'Yes.']],
      ['Visit example.com today.', ['Visit example.com today.']],
      ['Line one\nline two\n\nNext para', ['Line one\nline two', 'Next para']],
      ['Ends with spaces  \n\nNext  \n', ['Ends with spaces  ', 'Next  ']],
      ['We met at 9 a.m. today and e.g. then i.e. later.', ['We met at 9 a.m. today and e.g. then i.e. later.']],
      ['Wait... Really?', ['Wait...', 'Really?']],
    ];
    for (const [text, want] of cases) assert.deepEqual(texts(text), want, text);
    assert.deepEqual(segmentSentences('One. Two.').sentences.map((s) => [s.from, s.to]), [[0, 4], [5, 9]]);
    assert.equal(segmentSentences('One. Two.').usedFallback, true);
  });
});

test('a platform segmenter that throws falls back without the warning flag', () => {
  withSegmenter(ThrowingSegmenter, () => {
    const result = segmentSentences('J. Rivera wrote it. Yes.');
    assert.deepEqual(result.sentences.map((s) => s.text), ['J. Rivera wrote it.', 'Yes.']);
    assert.equal(result.usedFallback, false);
  });
});

test('long texts are segmented in pieces with the same result as a whole', () => {
  const pieces = ['Dr. Rivera called. ', 'She left!  ', 'Why? ', 'see fig. 2 ', 'e.g. this ', 'U.S. Army. ',
    '"Quoted." ', 'Then (maybe) not. ', '\n', '\n\n', 'a.m. Later ', 'No. 5 is here. ', 'x... y. ', '3.5 and www.x.org. '];
  let text = '';
  for (let i = 0; text.length < 12000; i += 1) text += pieces[(i * 5) % pieces.length] + pieces[i % pieces.length];
  assert.deepEqual(segmentWithIntl(text).map((p) => [p.from, p.to]), platformSpans(text));
});

test('long stretches without a certain cut are segmented as a whole', () => {
  const texts = [
    '1. '.repeat(3000),
    'A. B? '.repeat(1500),
    '\u65E5\u672C\u8A9E\u3002'.repeat(1200),
    'x.\r'.repeat(2500),
    '\u2028'.repeat(3000),
    '\u{1F600}. '.repeat(1500),
    // Whether "etc." ends a sentence waits for the first letter after it.
    `Go etc. ${'1 '.repeat(1500)}and on. Go etc. ${'1 '.repeat(1500)}And on. ${'\u{1F600} '.repeat(1500)}b.`,
  ];
  for (const text of texts) {
    assert.deepEqual(segmentWithIntl(text).map((p) => [p.from, p.to]), platformSpans(text), text.slice(0, 12));
  }
});

test('long joined chains and dotted runs stay fast enough to finish', () => {
  const text = 'no. '.repeat(20000) + 'etc. '.repeat(20000) + 'a-'.repeat(20000) + 'b.com ' + 'x@'.repeat(20000);
  for (const replacement of [undefined, Intl.Segmenter]) {
    withSegmenter(replacement, () => assert.equal(segmentSentences(text).sentences.length, 1));
  }
});

// Seeded texts of pieces of every sentence-break class of the rules'
// alphabet, and of the shapes that decide boundaries.
function randomTexts(pieces, count, seed) {
  let state = seed;
  const next = () => { state = (Math.imul(state, 1664525) + 1013904223) >>> 0; return state / 2 ** 32; };
  return Array.from({ length: count }, () => {
    let text = '';
    for (let n = 1 + Math.floor(next() * 14); n > 0; n -= 1) text += pieces[Math.floor(next() * pieces.length)];
    return text;
  });
}

test('the sentence rules give the platform\'s boundaries on their alphabet', () => {
  const pieces = ['a', 'x', 'B', 'Z', '7', '.', '.', '!', '?', ' ', ' ', '\t', '\n', '\r', '\r\n', '\v', '\f', '"', "'",
    '(', ')', '[', '}', ',', '-', ':', ';', '#', '_', '\u0001', '\u007f', '\u0085', '\u00a0', '\u00c9', '\u00e9', '\u00df',
    '\u00d7', '\u2013', '\u2014', '\u2018', '\u2019', '\u201c', '\u201d', '\u2026', '\u2028', '\u2029', '\u3000', '\u3002',
    '\u65e5', '\u3042', '\u30a2', 'Dr.', 'e.g.', 'U.S.', 'etc.', ' the', '. The', '... ', '3.5'];
  const platform = new Intl.Segmenter('en', { granularity: 'sentence' });
  for (const text of randomTexts(pieces, 20000, 7)) {
    const ends = [...platform.segment(text)].map((s) => s.index + s.segment.length);
    assert.deepEqual(ruleSentenceEnds(text), ends, JSON.stringify(text));
  }
  // Outside the alphabet the platform decides.
  for (const text of ['Fine\u0301.', 'Go \u{1F600}.', 'Ωmega.', '\u0663.']) assert.equal(ruleSentenceEnds(text), null, text);
});

test('domain names are protected whatever their case, each run walked once', () => {
  const spans = (text) => protectSpans(text).spans.map((s) => text.slice(s.from, s.to));
  assert.deepEqual(spans('See x.com, a-b.org, y.İN or z.u\u212A; _q.de --.com.org a.com-b.org a.b.comx.'),
    ['x.com', 'a-b.org', 'y.İN', 'z.u\u212A', '_q.de', 'com.org', 'a.com', '-b.org']);
  assert.deepEqual(spans('mail me@x.io at 3.5 or www.x.org/a.b'), ['www.x.org/a.b', '3.5', 'me@x.io']);
});
