// The checker's WebAssembly is a file of its own beside the worker script
// (in the host the embedded "/proofreader-checker.wasm"): the worker fetches
// and compiles its bytes, and its fetch guard lets exactly this address by.
export const CHECKER_MODULE_FILE = 'proofreader-checker.wasm';

// The module's address beside the script at `base`; null where `base` is
// no address that a file can sit beside (a worker made from a Blob).
export function checkerModuleAddress(base) {
  try {
    return new URL(CHECKER_MODULE_FILE, base).href;
  } catch {
    return null;
  }
}
