// Which texts get the long-line rule: a line longer than the bound that the
// whole text holds, that an edit touches, or that an insertion would make.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { hasLongLine, insertMakesLongLine, LONG_LINE } from './long-lines.js';

const line = (n, ch = 'a') => ch.repeat(n);

test('a whole text has a long line only when one line runs past the bound', () => {
  const cases = [
    { name: 'empty', text: '', long: false },
    { name: 'a line of exactly the bound', text: line(LONG_LINE), long: false },
    { name: 'one unit more', text: line(LONG_LINE + 1), long: true },
    { name: 'long first line', text: `${line(LONG_LINE + 1)}\nshort`, long: true },
    { name: 'long last line', text: `short\n\n${line(LONG_LINE + 1)}`, long: true },
    { name: 'many short lines that add up past it', text: Array(30).fill(line(LONG_LINE / 2)).join('\n'), long: false },
    { name: 'line breaks only', text: '\n'.repeat(LONG_LINE * 2), long: false },
    // Code units, as the editor's value counts them: an emoji is two.
    { name: 'emoji past the bound in code units', text: line(LONG_LINE / 2 + 1, '😀'), long: true },
  ];
  for (const c of cases) assert.equal(hasLongLine(c.text), c.long, c.name);
});

test('an edit looks only at the lines its span touches', () => {
  const long = line(LONG_LINE + 1);
  const text = `first\n${long}\nthird line\nfourth`;
  const at = (part) => text.indexOf(part);
  const cases = [
    { name: 'inside the first line', from: 1, to: 3, long: false },
    { name: 'inside the long line', from: at(long) + 5, to: at(long) + 6, long: true },
    { name: 'a deletion at the long line’s start', from: at(long), to: at(long), long: true },
    { name: 'in the third line', from: at('third') + 2, to: at('third') + 4, long: false },
    { name: 'from the first line over the break into the long one', from: 3, to: at(long) + 1, long: true },
    { name: 'at the very end', from: text.length, to: text.length, long: false },
  ];
  for (const c of cases) assert.equal(hasLongLine(text, c.from, c.to), c.long, c.name);
});

test('an insertion makes a long line with the text on either side of it on its lines', () => {
  const half = line(LONG_LINE / 2);
  const value = `${half}\nshort\n${half}`;
  const cases = [
    { name: 'a short insertion into a short line', from: LONG_LINE / 2 + 2, to: LONG_LINE / 2 + 2, text: 'word', long: false },
    { name: 'joining a half line with one more half and a unit', from: LONG_LINE / 2, to: LONG_LINE / 2, text: `${half}b`, long: true },
    { name: 'the same in place of the line break that kept two halves apart', from: LONG_LINE / 2, to: LONG_LINE / 2 + 7, text: 'b', long: true },
    { name: 'a pasted line break that keeps both halves short', from: LONG_LINE / 2, to: LONG_LINE / 2, text: `${half}\n`, long: false },
    { name: 'a long middle line of the insertion', from: 0, to: 0, text: `a\n${line(LONG_LINE + 1)}\nb\n`, long: true },
    { name: 'its last line joining the half after it', from: value.length - LONG_LINE / 2, to: value.length - LONG_LINE / 2, text: `x\n${half}b`, long: true },
    { name: 'a replaced long stretch', from: 0, to: value.length, text: 'all gone', long: false },
  ];
  for (const c of cases) assert.equal(insertMakesLongLine(value, c.from, c.to, c.text), c.long, c.name);
});
