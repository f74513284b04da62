// Nothing leaves the device: the worker's fetch serves only the checker's
// own inlined module and refuses every other address.
export const WASM_DATA_PREFIX = 'data:application/wasm;base64,';
export const OFFLINE_MESSAGE = 'Proofreading is offline: external requests are disabled.';

function addressOf(input) {
  if (typeof input === 'string') return input;
  if (typeof URL === 'function' && input instanceof URL) return input.href;
  if (input && typeof input.url === 'string') return input.url; // a Request
  return String(input);
}

export function installFetchGuard(scope) {
  const ownFetch = scope.fetch.bind(scope);
  scope.fetch = function offlineFetch(input, init) {
    if (!addressOf(input).startsWith(WASM_DATA_PREFIX)) return Promise.reject(new Error(OFFLINE_MESSAGE));
    return ownFetch(input, init);
  };
}
