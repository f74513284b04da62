// Builds the engine bundle into a scratch folder and evaluates it in a bare
// vm context (no window, no document), as the analysis worker will run it.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');

// The text of engine.js as the build makes it now, built into a scratch
// folder so that test files running side by side never see a half-written
// build/frontend.
export function buildEngineCode() {
  const scratch = mkdtempSync(join(tmpdir(), 'quorvel-bundle-'));
  try {
    execFileSync(process.execPath, [join(root, 'scripts', 'build')], {
      cwd: root, env: { ...process.env, QUORVEL_BUILD_OUT: scratch }, stdio: 'pipe',
    });
    return readFileSync(join(scratch, 'engine.js'), 'utf8');
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

export function loadEngineBundle() {
  const code = buildEngineCode();
  const context = vm.createContext({});
  vm.runInContext(code, context, { filename: 'engine.js' });
  return context.QuorvelEngine;
}
