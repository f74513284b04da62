import { test } from 'node:test';
import assert from 'node:assert/strict';
import { tokenize, countLettersDigits } from '../tokenizer.js';
import { countGraphemes } from '../graphemes.js';

test('tokens and their eligibility', () => {
  const cases = [
    ["don't rock\u2019n\u2019roll well-known state-of-the-art", ["don't", 'rock\u2019n\u2019roll', 'well-known', 'state-of-the-art']],
    ["'quoted' -dash- a_b c.d e\u2014f", ['quoted', 'dash', 'a', 'b', 'c', 'd', 'e', 'f']],
    ['COVID-19 and 2024', ['COVID-19', 'and', '2024']],
    ['cafe\u0301', ['cafe']],
  ];
  for (const [text, want] of cases) assert.deepEqual(tokenize(text).map((t) => t.text), want, text);
  const tokens = tokenize('COVID-19 in 2024 `code` x', [{ from: 17, to: 23, kind: 'inline-code' }, { from: 9, to: 10, kind: 'url' }]);
  assert.deepEqual(tokens.map((t) => [t.text, t.excluded, t.eligible]), [
    ['COVID-19', false, true], ['in', true, false], ['2024', false, false], ['code', true, false], ['x', false, true],
  ]);
});

test('letters, digits and graphemes', () => {
  assert.equal(countLettersDigits("don't-19"), 6);
  assert.equal(countGraphemes('e\u0301\u{1F44D}\u{1F3FD}a'), 3);
  const saved = Intl.Segmenter;
  delete Intl.Segmenter;
  try { assert.equal(countGraphemes('e\u0301\u{1F44D}\u{1F3FD}a'), 5); } finally { Intl.Segmenter = saved; }
});

const platformCount = (text) => [...new Intl.Segmenter('en', { granularity: 'grapheme' }).segment(text)].length;

test('grapheme count of a long mixed text equals the platform count of the whole', () => {
  const pieces = ['plain words ', 'cafe\u0301 ', '\r\n', '\n\n', '\u{1F469}\u200D\u{1F4BB}', '\u{1F1E9}\u{1F1EA}',
    '\u0915\u094D\u0937', '\u1100\u1161\u11A8', 'a\u0300\u0301b', '\u2019s ', '\t\u0001', '\uD800', '\u0600a'];
  let text = '';
  for (let i = 0; text.length < 6000; i += 1) text += pieces[(i * 7) % pieces.length] + pieces[i % pieces.length];
  assert.equal(countGraphemes(text), platformCount(text));
});

test('grapheme count of long runs of clusters equals the platform count of the whole', () => {
  const runs = [
    '\u{1F600} '.repeat(1500),
    `\u00E9${'\u{1F600}'.repeat(1500)}`, // windows end inside a surrogate pair
    '\u{1F1EB}'.repeat(1201), // regional indicators pair up from the start of the run
    `\u{1F469}${'\u200D\u{1F469}'.repeat(700)}`,
    `a${'\u0301'.repeat(3000)} b`, // one cluster wider than a window
    '\u1100\u1161\u11A8\uD55C'.repeat(700),
    '\u0915\u094D\u0937\u093F'.repeat(700),
    '\u201C\u00A0\t'.repeat(800),
  ];
  for (const text of runs) {
    assert.equal(countGraphemes(text), platformCount(text), text.slice(0, 8));
  }
});

test('grapheme count of seeded mixes of joining and lone characters equals the platform count', () => {
  // Characters that form a cluster alone next to ones that join or prepend.
  const pieces = ['a', 'Z', ' ', '\n', '\r', '\r\n', '\t', '\u0301', '\u0300\u0302', '\u200D', '\u200C', '\u{1F600}',
    '\u{1F469}', '\u{1F3FD}', '\u{1F1E9}', '\u{1F1EA}', '\u0600', '\u0915', '\u094D', '\u1100', '\u1161', '\uAC00', '\u65E5',
    '\u3002', '\u3099', '\u302A', '\uFF9E', '\uFF76', '\u0E33', '\u2028', '\u00AD', '\u00E9', '\u0434', '\u0483', '\u2014',
    '\u2764', '\uFE0F', '\u20E3', '\u{E0020}', '\uD800', '\uDC00', '\u0D4E', '\u0001', '\u0085', '\u2640'];
  let state = 11;
  const next = () => { state = (Math.imul(state, 1664525) + 1013904223) >>> 0; return state / 2 ** 32; };
  for (let k = 0; k < 5000; k += 1) {
    let text = '';
    for (let n = 1 + Math.floor(next() * 12); n > 0; n -= 1) text += pieces[Math.floor(next() * pieces.length)];
    assert.equal(countGraphemes(text), platformCount(text), JSON.stringify(text));
  }
});
