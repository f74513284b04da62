// Selections and stored offsets that fall inside a character, in the real
// window: a desk cut saves and removes exactly the same whole characters, a
// saved cut inserted at a caret inside one goes in before it, List with the
// caret inside one still saves, and an alternative whose stored start falls
// inside CR LF is refused with the text left as it was. The article file on
// disk is the proof of each.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { INSIDE_CHARACTERS } from '../lib/inside-characters.js';
import { onlyArticle } from './lib/stored-articles.js';
import { pageActions } from './lib/page-actions.js';
import { libraryHome, pollUntil, startReady } from './lib/window-host.js';

const { library, env, stopAndRemove } = libraryHome('characters');
let host = null;
const { until, pageHas, fillEditor, click, openMoreMenu } = pageActions(() => host);

const STAMP = '2026-01-01T00:00:00.000Z';
const crlf = INSIDE_CHARACTERS.find((row) => !row.shown);

// The stored article: CR LF in the body and an alternative that starts
// between its CR and its LF, as an edited file may hold it.
before(async () => {
  const { text, inside } = crlf;
  const article = {
    id: 'article-00000000-0000-4000-8000-000000000001', title: '', body: text, modeId: 'clear', createdAt: STAMP, updatedAt: STAMP,
    ruleOverrides: {}, ignoredRuleIds: [], ignoredTerms: [], personalWords: [],
    editorial: {
      version: 1, nextStep: '', anchorBody: text, notes: [], cuts: [], keeps: [], preserves: [], checkpoints: [],
      alternative: {
        id: 'alternative-1', createdAt: STAMP, updatedAt: STAMP, articleId: 'article-00000000-0000-4000-8000-000000000001',
        baseTitle: '', baseBody: text, original: text.slice(inside), replacement: 'X', from: inside, to: text.length, status: 'draft',
      },
    },
  };
  mkdirSync(join(library, 'articles'));
  writeFileSync(join(library, 'articles', `${article.id}.json`), JSON.stringify(article));
  host = await startReady({ args: ['--folder', library], env });
});

after(() => stopAndRemove(host));

const untilStored = (check, what) => pollUntil(() => onlyArticle(library), what, {
  done: (doc) => doc && check(doc),
  last: (doc) => `: ${JSON.stringify(doc)}`,
});

const selectShown = (from, to) => host.evaluate(`const e = document.querySelector('#editor');
  e.focus();
  e.setSelectionRange(${from}, ${to});
  return true;`);

async function openDesk(tab) {
  await openMoreMenu();
  await click('#openEditorial');
  await until("document.getElementById('editorialDialog').open", 'the open desk');
  await click(`#deskTab-${tab}`);
}

test('an alternative stored with its start inside CR LF is refused and the text stays', async () => {
  await pageHas(`document.querySelector('#editor').value === ${JSON.stringify(crlf.text.replace('\r\n', '\n'))}`, 'the stored article');
  await openDesk('alternative');
  await pageHas("!document.getElementById('deskAlternativeApply').disabled", 'an alternative to apply');
  await click('#deskAlternativeApply');
  await pageHas("document.getElementById('copyNote').textContent === 'The passage changed or composition is active. Select and preview it again.'",
    'the refusal');
  assert.equal(await host.evaluate("return document.querySelector('#editor').value;"), crlf.text.replace('\r\n', '\n'));
  await host.evaluate("document.getElementById('editorialDialog').close(); return true;");
  await untilStored((doc) => doc.body === crlf.text && doc.editorial.alternative.status === 'draft', 'the unchanged article');
});

for (const { name, text, inside, start, end } of INSIDE_CHARACTERS.filter((row) => row.shown)) {
  test(`a desk cut ending inside ${name} saves and removes the same whole characters`, async () => {
    await fillEditor(text);
    await untilStored((doc) => doc.body === text, 'the text on disk');
    const cuts = onlyArticle(library).editorial?.cuts?.length ?? 0;
    await selectShown(0, inside);
    await openDesk('cuts');
    await click('#deskCutSave');
    const doc = await untilStored((d) => d.editorial.cuts.length === cuts + 1 && d.body !== text, 'the cut on disk');
    assert.deepEqual([doc.editorial.cuts.at(-1).text, doc.body], [text.slice(0, end), text.slice(end)]);
  });

  test(`a saved cut inserted at a caret inside ${name} goes in before the whole character`, async () => {
    await fillEditor(text);
    const { id, text: cut } = (await untilStored((doc) => doc.body === text, 'the text on disk')).editorial.cuts.at(-1);
    await selectShown(inside, inside);
    await openDesk('cuts');
    await click(`#desk-cut-preview-${id}`);
    await pageHas("!document.getElementById('deskCutPreview').hidden", 'the insertion preview');
    await click('#deskCutApply');
    await untilStored((doc) => doc.body === text.slice(0, start) + cut + text.slice(start), 'the inserted cut on disk');
  });

  test(`List with the caret inside ${name} prefixes the line and the article still saves`, async () => {
    await fillEditor(text);
    await untilStored((doc) => doc.body === text, 'the text on disk');
    await selectShown(inside, inside);
    await openMoreMenu();
    // The Format section stays open from an earlier use.
    if (!(await host.evaluate("return document.querySelector('#moreMenu .more-sub').open;"))) {
      await click('#moreMenu .more-sub > summary');
    }
    await pageHas("document.querySelector('#formatList').checkVisibility()", 'the List button');
    await click('#formatList');
    await untilStored((doc) => doc.body === `- ${text}`, 'the list line on disk');
    await pageHas("document.getElementById('statusSave').textContent === 'Saved'", 'Saved');
  });
}
