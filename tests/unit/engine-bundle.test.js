// The engine bundle must run unchanged in a bare context (no window, no
// document), as it will inside the analysis worker, and agree with the modules.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import vm from 'node:vm';
import { analyze } from '../../frontend/src/engine/analyze.js';
import { buildEngineCode } from '../lib/engine-bundle.js';

const REQUESTS = [
  { text: '', textRevision: 1 },
  {
    text: '---\ntitle: T\n---\n# Heading\n\nDr. Rivera wrote the report in 2024, and we reviewed it twice before '
      + 'the meeting with the whole board of directors and their many advisers last week on Tuesday.\n\n'
      + '> A quoted line with `code` and https://example.com.\n\n```\nfenced\n```\nİstanbul in order to go.',
    mode: 'essay', overrides: { yellowWords: 20, excludeQuotes: false }, ignoredTerms: ['rivera'], textRevision: 2,
  },
  { text: 'Это предложение написано по-русски. Ещё одно.', textRevision: 3 },
];

test('engine.js runs in a bare vm context and matches the modules', () => {
  const code = buildEngineCode();
  const context = vm.createContext({});
  vm.runInContext(code, context, { filename: 'engine.js' });
  const engine = context.QuorvelEngine;
  assert.equal(typeof engine.analyze, 'function');
  assert.equal(engine.ENGINE_VERSION, '0.1.3');
  assert.equal(engine.CONFIG_VERSION, 2);
  assert.equal(engine.getMode('essays').id, 'essay');
  assert.ok(Object.isFrozen(engine.MODES.clear.rules));
  for (const request of REQUESTS) {
    assert.equal(JSON.stringify(engine.analyze(request)), JSON.stringify(analyze(request)), request.text);
  }

  // Without the platform's segmenter both fall back alike.
  vm.runInContext('delete Intl.Segmenter', context);
  const saved = Intl.Segmenter;
  delete Intl.Segmenter;
  try {
    for (const request of REQUESTS) {
      const result = engine.analyze(request);
      assert.equal(JSON.stringify(result), JSON.stringify(analyze(request)), request.text);
      if (request.text) assert.equal(result.warnings[0].code, 'segmenter-fallback');
    }
  } finally {
    Intl.Segmenter = saved;
  }
});
