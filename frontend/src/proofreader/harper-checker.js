// The offline checker itself: harper.js running in this thread from the
// WebAssembly module inlined in the worker script.
import { createBinaryModuleFromUrl, Dialect, LocalLinter } from 'harper.js';
import { binaryInlined } from 'harper.js/binaryInlined';

// The package's own shared module keeps a failed load for good, so every
// attempt loads a module of its own from the same inlined address, and the
// linter is made only once that module is set up (the linter starts the
// module's set-up without waiting for it, which would leave a failure
// unhandled).
export async function createHarperChecker() {
  const binary = createBinaryModuleFromUrl(binaryInlined.url, 'full');
  await binary.setup();
  const linter = new LocalLinter({ binary, dialect: Dialect.American });
  await linter.setup();
  return linter;
}
