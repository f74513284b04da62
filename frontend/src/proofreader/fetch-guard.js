// Nothing leaves the device: the worker's fetch serves only the checker's
// own module beside the worker script and refuses every other address.
import { checkerModuleAddress, resolvedAddress } from './checker-module.js';

export const OFFLINE_MESSAGE = 'Proofreading is offline: external requests are disabled.';

function addressOf(input) {
  if (typeof input === 'string') return input;
  if (typeof URL === 'function' && input instanceof URL) return input.href;
  if (input && typeof input.url === 'string') return input.url; // a Request
  return String(input);
}

export function installFetchGuard(scope) {
  const ownFetch = scope.fetch.bind(scope);
  const base = scope.location && scope.location.href;
  const allowed = checkerModuleAddress(base);
  scope.fetch = function offlineFetch(input, init) {
    // A relative address is compared as the fetch would resolve it.
    if (allowed === null || resolvedAddress(addressOf(input), base) !== allowed) return Promise.reject(new Error(OFFLINE_MESSAGE));
    return ownFetch(input, init);
  };
}
