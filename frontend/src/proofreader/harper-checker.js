// The offline checker itself: harper.js running in this thread, its
// WebAssembly compiled from the bytes of the module file at
// `moduleAddress`. The worker passes the file beside its script; without an
// address (Node: tests and benchmarks) the package's own file is used.
import { createBinaryModuleFromUrl, Dialect, LocalLinter } from 'harper.js';

// The package's file:// address; its loader module is left out of the
// worker bundle, which never comes here.
async function packageModuleAddress() {
  const { binary } = await import('harper.js/binary');
  return binary.url;
}

// The package's own shared module keeps a failed load for good, so every
// attempt loads a module of its own from the address, and the linter is made
// only once that module is set up (the linter starts the module's set-up
// without waiting for it, which would leave a failure unhandled).
export async function createHarperChecker(moduleAddress) {
  const binary = createBinaryModuleFromUrl(moduleAddress || (await packageModuleAddress()), 'full');
  await binary.setup();
  const linter = new LocalLinter({ binary, dialect: Dialect.American });
  await linter.setup();
  return linter;
}
