// The checker's WebAssembly is a file of its own beside the worker script
// (in the host the embedded "/proofreader-checker.wasm"): the worker fetches
// and compiles its bytes, and its fetch guard lets exactly this address by.
export const CHECKER_MODULE_FILE = 'proofreader-checker.wasm';

// `address` as a fetch from `base` would resolve it; null where it resolves
// to nothing (from a worker made from a Blob, no relative address does).
export function resolvedAddress(address, base) {
  try {
    return new URL(address, base).href;
  } catch {
    return null;
  }
}

// The module's address beside the script at `base`, or null.
export const checkerModuleAddress = (base) => resolvedAddress(CHECKER_MODULE_FILE, base);
