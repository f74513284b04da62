// Opens a page in a fresh tab, with every request and every policy
// violation recorded from the first byte on.
import { injectShellDouble } from './shell-double.js';

function recordViolations() {
  window.__violations = [];
  document.addEventListener('securitypolicyviolation', (e) => {
    window.__violations.push({ directive: e.effectiveDirective, blocked: e.blockedURI, line: e.lineNumber });
  });
}

// options.shell: scripted answers for a shell double (host mode); leave it
// out for a page without the shell's script interface.
export async function openPage(context, url, { shell } = {}) {
  const page = await context.newPage();
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  await page.addInitScript(recordViolations);
  if (shell) await injectShellDouble(page, shell);
  const response = await page.goto(url);
  return {
    page,
    response,
    requests,
    violations: () => page.evaluate(() => window.__violations.slice()),
  };
}

// The web page started again over empty local storage, once `ready` holds:
// storage is per origin, so a test cannot inherit another's draft.
export async function openEmptyWebPage(context, url, ready) {
  const { page } = await openPage(context, url);
  await page.evaluate(() => localStorage.clear());
  await page.reload();
  await ready(page);
  return page;
}
