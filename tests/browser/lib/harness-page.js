// A page of the real markup and style sheet whose application script is a
// test entry bundled from the page's modules.
import { build } from 'esbuild';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { renderPage } from '../../../scripts/lib/page-assembly.js';
import { configuredPolicy, repoRoot } from './page-server.js';

export async function harnessPage(entry) {
  const bundle = await build({
    entryPoints: [entry],
    bundle: true,
    format: 'iife',
    target: 'es2020',
    charset: 'utf8',
    write: false,
    logLevel: 'warning',
  });
  return renderPage(readFileSync(join(repoRoot, 'frontend', 'index.html'), 'utf8'), {
    policy: configuredPolicy(),
    style: readFileSync(join(repoRoot, 'frontend', 'styles.css'), 'utf8'),
    scripts: ['', '', '', bundle.outputFiles[0].text],
    adapter: false,
  });
}
