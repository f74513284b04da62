// The engine's output over the text corpus, and where the stored copy of it
// lives. The stored copy changes only on purpose: scripts/update-engine-expected
// writes it, and the commit that does so says why the output changed.
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { analyze, analyzeArticle } from '../../frontend/src/engine/analyze.js';
import { structureReport } from '../../frontend/src/article/article.js';
import { textFixtures } from './text-fixtures.js';

export const expectedDir = join(dirname(fileURLToPath(import.meta.url)), '..', 'fixtures', 'analysis');

export const expectedName = (textName) => textName.replace(/\.md$/, '.json');

// What the analysis worker sends back for one text: the pass and the report,
// as JSON text (key order included), one value per line for readable diffs.
export function engineOutput({ text, request }) {
  const analysis = analyze(request);
  const structure = structureReport(text, analysis.config.paragraphWords, Boolean(request.title));
  return outputText(analysis, structure);
}

// The same through the worker's one call, whose report shares the pass's scans.
export function articleOutput({ request }) {
  const { structure, ...analysis } = analyzeArticle(request);
  return outputText(analysis, structure);
}

const outputText = (analysis, structure) => `${JSON.stringify({ analysis, structure }, null, 1)}\n`;

export function corpusOutputs(output = engineOutput) {
  return textFixtures().map((fixture) => ({ name: expectedName(fixture.name), output: output(fixture) }));
}
