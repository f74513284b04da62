import assert from 'node:assert/strict';
import { test } from 'node:test';
import { readText, savedName } from './downloads.js';

const PNG = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d];

test('a chosen file is read as UTF-8 or refused whole', async () => {
  const cases = [
    // bytes, keepByteOrderMark, the text (or null: the read fails)
    [Buffer.from('café 😀\r\n'), false, 'café 😀\r\n'],
    [Buffer.from('\ufeff{"a":1}'), false, '{"a":1}'],
    [Buffer.from('\ufeff# Notes'), true, '\ufeff# Notes'],
    [Buffer.from([0x63, 0x61, 0x66, 0xe9]), false, null], // "café" in Latin-1
    [Buffer.from([0x61, 0xed, 0xa0, 0x80]), false, null], // an encoded lone surrogate
    [Buffer.from([0x61, 0xe2, 0x82]), true, null], // cut inside a character
    [Buffer.from(PNG), false, null],
  ];
  for (const [bytes, keepByteOrderMark, expected] of cases) {
    const reading = readText(new Blob([bytes]), { keepByteOrderMark });
    if (expected === null) await assert.rejects(reading, TypeError, bytes.toString('hex'));
    else assert.equal(await reading, expected);
  }
});

test('the name a save dialog answers: its own, the suggested one for true, none for a cancel', () => {
  const cases = [['Chosen.md', 'Chosen.md'], [true, 'Suggested.md'], [false, null], [null, null], ['', null]];
  for (const [answer, expected] of cases) assert.equal(savedName(answer, 'Suggested.md'), expected, String(answer));
});
