// The real page as the build makes it (engine, QuorvelWorkerSrc, proofreader
// client), with the application script replaced by a test entry that runs
// the application and exposes its modules on `window.__quorvel`.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { build } from 'esbuild';
import { inlineScripts, renderPage } from '../../../scripts/lib/page-assembly.js';
import { configuredPolicy, repoRoot } from './page-server.js';

function builtScripts() {
  const scratch = mkdtempSync(join(tmpdir(), 'quorvel-page-'));
  try {
    execFileSync(process.execPath, [join(repoRoot, 'scripts', 'build')], {
      cwd: repoRoot, env: { ...process.env, QUORVEL_BUILD_OUT: scratch }, stdio: 'pipe',
    });
    return inlineScripts(readFileSync(join(scratch, 'web', 'index.html'), 'utf8'));
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

export async function appHarnessPage(entry) {
  const [engine, workerSource, proofreader] = builtScripts();
  const bundle = await build({
    entryPoints: [entry], bundle: true, format: 'iife', target: 'es2020', charset: 'utf8', write: false, logLevel: 'warning',
  });
  return renderPage(readFileSync(join(repoRoot, 'frontend', 'index.html'), 'utf8'), {
    policy: configuredPolicy(),
    style: readFileSync(join(repoRoot, 'frontend', 'styles.css'), 'utf8'),
    scripts: [engine, workerSource, proofreader, bundle.outputFiles[0].text],
    adapter: false,
  });
}

// Page server options (see useBrowser) serving the harness as /app.html.
export async function appHarnessServer() {
  const html = await appHarnessPage(join(repoRoot, 'tests', 'browser', 'fixtures', 'app-harness-entry.js'));
  return { mode: 'web', pages: { '/app.html': html } };
}
