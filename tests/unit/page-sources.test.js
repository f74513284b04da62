// Text reaches the page only as text: no page source builds markup from
// strings, where an article's own text could become elements.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { test } from 'node:test';

const root = join(import.meta.dirname, '..', '..');
const FORBIDDEN = /\b(innerHTML|outerHTML|insertAdjacentHTML|document\.write(?:ln)?)\b/;

function pageSources(dir) {
  const files = [];
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) {
      if (entry.name !== 'node_modules' && entry.name !== 'test' && entry.name !== 'tests') files.push(...pageSources(path));
    } else if (entry.name.endsWith('.js') && !entry.name.endsWith('.test.js')) {
      files.push(path);
    }
  }
  return files;
}

test('page sources never use innerHTML, outerHTML, insertAdjacentHTML or document.write', () => {
  const files = pageSources(join(root, 'frontend'));
  assert.ok(files.some((f) => f.endsWith('shell-adapter.js')));
  const offenders = [];
  for (const file of files) {
    readFileSync(file, 'utf8').split('\n').forEach((line, i) => {
      if (FORBIDDEN.test(line)) offenders.push(`${relative(root, file)}:${i + 1}: ${line.trim()}`);
    });
  }
  assert.deepEqual(offenders, []);
});
