// The writing desk in the app harness (web mode): an article stored as the
// draft and opened by the page's own start-up, a selection in the editor,
// and the desk opened from the More menu.

export const STAMP = '2026-01-01T00:00:00.000Z';

export const deskArticle = (body, extra = {}) => ({
  id: 'article-desk', title: 'Desk test', body, modeId: 'clear', createdAt: STAMP, updatedAt: STAMP,
  ruleOverrides: {}, ignoredRuleIds: [], ignoredTerms: [], personalWords: [], ...extra,
});

export const material = (extra = {}) => ({
  version: 1, nextStep: '', notes: [], cuts: [], keeps: [], preserves: [], checkpoints: [], alternative: null, ...extra,
});

export const ready = (page) => page.waitForFunction(() => window.__quorvel && !window.__quorvel.page.initializing
  && !document.querySelector('#editor').readOnly);

// env: from useBrowser with the app harness as `server`.
export async function openStored(env, doc) {
  const page = await env.context.newPage();
  await page.goto(env.server.url('/app.html'));
  await page.evaluate((text) => {
    localStorage.clear();
    localStorage.setItem('quorvel.doc.v1', text);
  }, JSON.stringify(doc));
  await page.reload();
  await ready(page);
  return page;
}

// Display offsets of the editor.
export const select = (page, from, to) => page.evaluate(([a, b]) => {
  const editor = document.getElementById('editor');
  editor.focus();
  editor.setSelectionRange(a, b);
}, [from, to]);

export async function openDesk(page, tab) {
  await page.click('#moreMenu > summary');
  await page.click('#openEditorial');
  await page.waitForFunction(() => document.getElementById('editorialDialog').open);
  if (tab) await page.click(`#deskTab-${tab}`);
}

export const deskOpen = (page) => page.evaluate(() => document.getElementById('editorialDialog').open);
export const stateOf = (page) => page.evaluate(() => JSON.parse(JSON.stringify(window.__quorvel.page.state)));
export const text = (page, id) => page.evaluate((i) => document.getElementById(i).textContent, id);
export const editorValue = (page) => page.locator('#editor').inputValue();
export const stored = (page, key = 'quorvel.doc.v1') => page.evaluate((k) => JSON.parse(localStorage.getItem(k)), key);

// The item button of a record: a fixed prefix and the record's id.
export const clickItem = (page, prefix, id) => page.evaluate(([p, i]) => document.getElementById(p + i).click(), [prefix, id]);

// Answers the next OK/Cancel question and gives back its text.
export function answerNext(page, accept) {
  return new Promise((resolve) => {
    page.once('dialog', async (dialog) => {
      const message = dialog.message();
      if (accept) await dialog.accept();
      else await dialog.dismiss();
      resolve(message);
    });
  });
}
