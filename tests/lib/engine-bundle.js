// Builds the engine bundle into a scratch folder and evaluates it in a bare
// vm context (no window, no document), as the analysis worker will run it.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');

export function loadEngineBundle() {
  const scratch = mkdtempSync(join(tmpdir(), 'quorvel-bundle-'));
  let code;
  try {
    execFileSync(process.execPath, [join(root, 'scripts', 'build')], {
      cwd: root, env: { ...process.env, QUORVEL_BUILD_OUT: scratch }, stdio: 'pipe',
    });
    code = readFileSync(join(scratch, 'engine.js'), 'utf8');
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
  const context = vm.createContext({});
  vm.runInContext(code, context, { filename: 'engine.js' });
  return context.QuorvelEngine;
}
