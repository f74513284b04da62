import assert from 'node:assert/strict';
import { test } from 'node:test';
import { downloadName, workingCopyName } from './export-names.js';

test('export names: forbidden characters, controls, dots, device names and the 80-unit cut', () => {
  const cases = [
    ['My draft', 'My draft'],
    ['', 'untitled'],
    [undefined, 'untitled'],
    ['?*:<>|"/\\', 'untitled'],
    ['. . ..', 'untitled'],
    ['  Notes on C#  ', 'Notes on C'],
    ["a=b+c@d!e'f`g$h%i&j{k}", 'abcdefghijk'],
    ['tab\there\u0000\u001f\u007fend', 'tabhereend'],
    ['Report...', 'Report'],
    ['aux', '_aux'],
    ['COM7', '_COM7'],
    ['lpt1', '_lpt1'],
    ['aux.notes', '_aux.notes'],
    ['Con.txt.md', '_Con.txt.md'],
    ['console', 'console'],
    ['com10', 'com10'],
    ['auxiliary.notes', 'auxiliary.notes'],
    ['x'.repeat(200), 'x'.repeat(80)],
    // The 80th unit is the first half of an emoji: the whole emoji goes.
    [`${'a'.repeat(79)}😀b`, 'a'.repeat(79)],
    [`${'a'.repeat(78)}😀b`, `${'a'.repeat(78)}😀`],
    // An accent or a joined emoji at the cut goes with its whole character.
    [`${'a'.repeat(79)}e\u0301b`, 'a'.repeat(79)],
    [`${'a'.repeat(77)}👩‍👧b`, 'a'.repeat(77)],
    // The cut can leave a dot or a space at the end.
    [`${'a'.repeat(78)}. b`, 'a'.repeat(78)],
  ];
  for (const [title, expected] of cases) assert.equal(downloadName(title), expected, JSON.stringify(title));
});

test('working-copy names keep letters and numbers of any script and mark everything else once per code point', () => {
  const cases = [
    ['Draft: one/two', 'Draft_ one_two.quorvel.json'],
    ['Ünïcode Привет 東京 ٣', 'Ünïcode Привет 東京 ٣.quorvel.json'],
    ['Launch 🚀 plan', 'Launch _ plan.quorvel.json'],
    ['a.b_c-d e', 'a.b_c-d e.quorvel.json'],
    ['line\nbreak\ud800', 'line_break_.quorvel.json'],
    ['', 'Untitled.quorvel.json'],
  ];
  for (const [title, expected] of cases) assert.equal(workingCopyName(title), expected, JSON.stringify(title));
});

test('working-copy names fit in 255 bytes of UTF-8, cut on whole characters, the extension kept', () => {
  const bytes = (text) => Buffer.byteLength(text, 'utf8');
  const HAN = '東'.repeat(120); // 360 bytes
  const HANGUL = '\u1112\u1161\u11ab'; // one syllable of three letters, 9 bytes
  const cases = [
    [HAN, `${'東'.repeat(80)}.quorvel.json`],
    ['a'.repeat(300), `${'a'.repeat(242)}.quorvel.json`],
    [`${'a'.repeat(239)}東`, `${'a'.repeat(239)}東.quorvel.json`],
    [`${'a'.repeat(240)}東`, `${'a'.repeat(240)}.quorvel.json`],
    [`${'a'.repeat(233)}${HANGUL}`, `${'a'.repeat(233)}${HANGUL}.quorvel.json`],
    [`${'a'.repeat(234)}${HANGUL}b`, `${'a'.repeat(234)}.quorvel.json`],
  ];
  for (const [title, expected] of cases) {
    const name = workingCopyName(title);
    assert.equal(name, expected, JSON.stringify(title));
    assert.ok(bytes(name) <= 255, `${bytes(name)} bytes`);
  }
});
