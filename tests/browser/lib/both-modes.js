// One browser and a page server for each mode, for a whole test file (see
// useBrowser): `context`, `web` and `host`.
import { useBrowser } from './use-browser.js';

export function useBothModes() {
  return useBrowser({ web: { mode: 'web' }, host: { mode: 'host' } });
}
