// One engine for the page, the analysis worker and the tests: the built
// engine.js, run in Chromium on a page and in a Blob worker, gives the same
// analysis and structure report JSON as the modules do under Node, over the
// whole text corpus.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { analyze } from '../../frontend/src/engine/analyze.js';
import { structureReport } from '../../frontend/src/article/article.js';
import { launchChromium } from '../lib/chromium.js';
import { buildEngineCode } from '../lib/engine-bundle.js';
import { textFixtures } from '../lib/text-fixtures.js';

const fixtures = textFixtures();
const requests = fixtures.map((f) => f.request);

// What each side computes for one request, as JSON texts. The same function
// runs in Node, on the page and, as source text, in the worker.
function runEngine(engine, list) {
  return list.map((request) => {
    const result = engine.analyze(request);
    const structure = engine.structureReport(request.text, result.config.paragraphWords, Boolean(request.title));
    return { analysis: JSON.stringify(result), structure: JSON.stringify(structure) };
  });
}

const expected = runEngine({ analyze, structureReport }, requests);

let context;
let page;
let code;
before(async () => {
  code = buildEngineCode();
  context = await launchChromium();
  page = await context.newPage();
  await page.setContent('<!doctype html><meta charset="utf-8"><title>engine parity</title>');
});
after(async () => {
  await context?.close();
});

function assertSame(actual, where) {
  assert.equal(actual.length, expected.length);
  actual.forEach((got, i) => {
    const { name } = fixtures[i];
    assert.equal(got.analysis, expected[i].analysis, `${where}: analyze of ${name}`);
    assert.equal(got.structure, expected[i].structure, `${where}: structureReport of ${name}`);
  });
}

test('engine.js on the page matches Node', async () => {
  await page.addScriptTag({ content: code });
  const members = await page.evaluate(() => Object.fromEntries(['analyze', 'structureReport', 'correctionForIssue',
    'dismissalKey', 'articleBlocks', 'MODES', 'getMode', 'ENGINE_VERSION', 'CONFIG_VERSION']
    .map((name) => [name, typeof globalThis.QuorvelEngine[name]])));
  assert.deepEqual(members, {
    analyze: 'function', structureReport: 'function', correctionForIssue: 'function', dismissalKey: 'function',
    articleBlocks: 'function', MODES: 'object', getMode: 'function', ENGINE_VERSION: 'string', CONFIG_VERSION: 'number',
  });
  const actual = await page.evaluate(
    ({ source, list }) => (0, eval)(`(${source})`)(globalThis.QuorvelEngine, list),
    { source: runEngine.toString(), list: requests },
  );
  assertSame(actual, 'page');
});

test('engine.js in a Blob worker matches Node', async () => {
  const worker = `${code}\nself.onmessage = (event) => {\n`
    + `  const run = (${runEngine.toString()});\n`
    + '  self.postMessage({ isWorker: typeof document === "undefined", results: run(self.QuorvelEngine, event.data) });\n};\n';
  const answer = await page.evaluate(({ source, list }) => new Promise((resolve, reject) => {
    const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    const w = new Worker(url);
    w.onmessage = (event) => { w.terminate(); URL.revokeObjectURL(url); resolve(event.data); };
    w.onerror = (event) => { w.terminate(); reject(new Error(`worker failed: ${event.message}`)); };
    w.postMessage(list);
  }), { source: worker, list: requests });
  assert.equal(answer.isWorker, true);
  assertSame(answer.results, 'worker');
});
