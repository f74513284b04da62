// A harness page in the Review view with one article analysed and its notes
// shown, for the tests of navigation and note actions.

export const STAMP = '2026-01-01T00:00:00.000Z';

// Four clarity notes (two passive, two intensifiers) in CR LF paragraphs.
export const REVIEW_BODY = [
  'The report was written by the committee.',
  '',
  'We really need to finish this very soon. The plan was approved by the board.',
  '',
  'Short words help.',
].join('\r\n');

export const articleRecord = (body, extra = {}) => ({
  id: 'article-review', title: '', body, modeId: 'clear', createdAt: STAMP, updatedAt: STAMP,
  ruleOverrides: {}, ignoredRuleIds: [], ignoredTerms: [], personalWords: [], ...extra,
});

// Runs `action` in the page and waits for the render of a newer revision,
// the checked one when proofreading runs.
export async function analysed(page, action) {
  await page.evaluate(() => {
    // A pass still waiting for its debounce (after a key press) would start
    // a newer revision after this one renders; the pass run here stands for it.
    clearTimeout(window.__quorvel.analysis.debounceTimer);
    window.__rev = window.__quorvel.analysis.currentRev;
  });
  await page.evaluate(action);
  await page.waitForFunction(() => {
    const shown = window.__quorvel.analysis.lastAnalysis;
    // While the check runs the engine's notes are shown under "Checking … offline…".
    return shown && shown.textRevision > window.__rev && !/^Checking .* offline…$/.test(document.getElementById('proofreadingStatus').textContent);
  });
}

// env: from useBrowser with the app harness as `server`; init: scripts run
// before the page's own.
export async function openReviewing(env, record, viewport, init = []) {
  const page = await env.context.newPage();
  if (viewport) await page.setViewportSize(viewport);
  for (const script of init) await page.addInitScript(script);
  await page.goto(env.server.url('/app.html'));
  await page.waitForFunction(() => window.__quorvel);
  await page.evaluate((r) => {
    window.__quorvel.setView('review');
    window.__quorvel.loadIntoEditor(r);
  }, record);
  await analysed(page, () => window.__quorvel.runAnalysis());
  return page;
}
