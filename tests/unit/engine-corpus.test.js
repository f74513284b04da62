// The engine's analysis and structure report over the text corpus equal the
// stored output, byte for byte. A change of output is made on purpose with
// scripts/update-engine-expected, never to make this test pass.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { articleOutput, corpusOutputs, expectedDir } from '../lib/engine-expected.js';

const outputs = corpusOutputs();

// The first line where two texts part, for a message that points at the field.
function firstDifference(want, got) {
  const a = want.split('\n');
  const b = got.split('\n');
  let i = 0;
  while (i < a.length && a[i] === b[i]) i += 1;
  return `line ${i + 1}: stored ${JSON.stringify(a[i] ?? '')}, now ${JSON.stringify(b[i] ?? '')}`;
}

test('every text of the corpus has a stored output, and nothing else is stored', () => {
  const stored = readdirSync(expectedDir).filter((name) => name.endsWith('.json')).sort();
  assert.deepEqual(stored, outputs.map((o) => o.name).sort());
});

function assertStored(list) {
  for (const { name, output } of list) {
    const file = join(expectedDir, name);
    assert.ok(existsSync(file), `${name} is not stored`);
    const stored = readFileSync(file, 'utf8');
    if (stored !== output) assert.fail(`${name} differs at ${firstDifference(stored, output)}`);
  }
}

test('analysis and structure report equal the stored output', () => {
  assertStored(outputs);
});

test('the one call of the analysis worker gives the same output', () => {
  assertStored(corpusOutputs(articleOutput));
});
