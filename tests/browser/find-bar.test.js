// The find bar in the real page, driven by the keyboard: seeding from the
// selection, stepping both ways past the cap, "No matches", a pasted line
// break, edits while it is open, the Read view and Escape.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { appHarnessServer } from './lib/app-harness.js';
import { openEmptyWebPage } from './lib/open-page.js';
import { useBrowser } from './lib/use-browser.js';

const env = useBrowser({ server: appHarnessServer });

const article = (body) => ({
  id: 'article-find', title: '', body, modeId: 'clear', createdAt: '2026-01-01T00:00:00.000Z',
  updatedAt: '2026-01-01T00:00:00.000Z', ruleOverrides: {}, ignoredRuleIds: [], ignoredTerms: [], personalWords: [],
});

async function open(body, selection = [0, 0]) {
  const page = await openEmptyWebPage(env.context, env.server.url('/app.html'), (p) =>
    p.waitForFunction(() => window.__quorvel && !window.__quorvel.page.initializing));
  await page.evaluate(([record, [from, to]]) => {
    window.__quorvel.loadIntoEditor(record);
    const editor = document.getElementById('editor');
    editor.focus();
    editor.setSelectionRange(from, to);
  }, [article(body), selection]);
  return page;
}

const bar = (page) => page.evaluate(() => {
  const editor = document.getElementById('editor');
  return {
    open: !document.getElementById('findBar').hidden,
    input: document.getElementById('findInput').value,
    count: document.getElementById('findCount').textContent,
    selection: [editor.selectionStart, editor.selectionEnd],
    focus: document.activeElement.id,
  };
});
// The editor's text replaced as an edit of the writer's would.
const setText = (page, text) => page.evaluate((t) => {
  const editor = document.getElementById('editor');
  editor.value = t;
  editor.dispatchEvent(new Event('input'));
}, text);
const countIs = (page, text) => page.waitForFunction((t) => document.getElementById('findCount').textContent === t, text);
// The search runs a moment after the last key, and a first letter alone may
// show the same count: wait for the search of the whole query.
const searched = (page, query, count) => page.waitForFunction(([q, t]) => window.__quorvel.find.query === q
  && document.getElementById('findCount').textContent === t, [query, count]);

describe('find bar', () => {
  test('Ctrl+F seeds from the selection and steps with Enter and Shift+Enter; Escape closes and keeps the text', async () => {
    const text = 'The cat. the dog. THE end.';
    const page = await open(text, [4, 7]);
    await page.keyboard.press('Control+f');
    // "cat" once: the search wraps to it from the end of the selection.
    assert.deepEqual(await bar(page), { open: true, input: 'cat', count: '1 of 1', selection: [4, 7], focus: 'findInput' });
    // A longer query keeps to the match on show while it still matches;
    // "the" starts there, past the caret's "The".
    await page.fill('#findInput', 'the');
    await countIs(page, '2 of 3');
    assert.deepEqual((await bar(page)).selection, [9, 12]);
    await page.keyboard.press('Enter');
    assert.deepEqual([(await bar(page)).count, (await bar(page)).selection], ['3 of 3', [18, 21]]);
    await page.keyboard.press('Enter');
    assert.deepEqual([(await bar(page)).count, (await bar(page)).selection], ['1 of 3', [0, 3]]);
    await page.keyboard.press('Shift+Enter');
    assert.deepEqual([(await bar(page)).count, (await bar(page)).selection, (await bar(page)).focus], ['3 of 3', [18, 21], 'findInput']);
    // Ctrl+F while open only selects the query again.
    await page.keyboard.press('Control+f');
    assert.deepEqual(await page.evaluate(() => [document.activeElement.selectionStart, document.activeElement.selectionEnd]), [0, 3]);
    await page.keyboard.press('Escape');
    assert.deepEqual(await bar(page), { open: false, input: 'the', count: '', selection: [18, 21], focus: 'editor' });
    // Reopened over a selection that spans a line break: the old query again.
    await setText(page, 'The cat.\nthe dog.');
    await page.evaluate(() => document.getElementById('editor').setSelectionRange(0, 12));
    await page.keyboard.press('Control+f');
    assert.deepEqual(await bar(page), { open: true, input: 'the', count: '1 of 2', selection: [0, 3], focus: 'findInput' });
    await page.close();
  });

  test('past 1,000 matches the count reads "1000+" and stepping wraps both ways', async () => {
    const page = await open('ab '.repeat(1500));
    await page.keyboard.press('Control+f');
    await page.keyboard.type('AB');
    await searched(page, 'AB', '1 of 1000+');
    await page.keyboard.press('Shift+Enter');
    assert.deepEqual([(await bar(page)).count, (await bar(page)).selection], ['1000 of 1000+', [2997, 2999]]);
    // The editor scrolls to the match and back.
    const scrolled = () => page.evaluate(() => document.getElementById('editor').scrollTop);
    assert.ok(await scrolled() > 0);
    await page.keyboard.press('Enter');
    assert.equal((await bar(page)).count, '1 of 1000+');
    assert.equal(await scrolled(), 0);
    // The buttons step too, and hand the focus to the editor.
    await page.click('#findPrev');
    assert.deepEqual([(await bar(page)).count, (await bar(page)).focus], ['1000 of 1000+', 'editor']);
    await page.click('#findNext');
    assert.deepEqual((await bar(page)).selection, [0, 2]);
    await page.close();
  });

  test('"No matches", Enter searching again after an edit, an empty query and a pasted line break', async () => {
    const page = await open('alpha beta');
    await page.keyboard.press('Control+f');
    await page.keyboard.type('gamma');
    await searched(page, 'gamma', 'No matches');
    // The count is a status region inside the find bar, so screen readers announce it.
    const announced = () => page.getByRole('search').getByRole('status').textContent();
    assert.equal(await announced(), 'No matches');
    await setText(page, 'alpha beta gamma');
    // Counted again, nothing shown yet; Enter shows the match.
    await countIs(page, '0 of 1');
    await page.keyboard.press('Enter');
    assert.deepEqual([(await bar(page)).count, (await bar(page)).selection], ['1 of 1', [11, 16]]);
    assert.equal(await announced(), '1 of 1');
    await page.fill('#findInput', '');
    await countIs(page, '');
    // The browser would put spaces for the line breaks of a paste.
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.setData('text/plain', 'beta\r\n\n gam');
      document.getElementById('findInput').dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    });
    await countIs(page, '1 of 1');
    assert.deepEqual([(await bar(page)).input, (await bar(page)).selection], ['beta gam', [6, 14]]);
    await page.keyboard.press('Enter');
    assert.equal((await bar(page)).count, '1 of 1');
    await page.close();
  });

  test('an edit while open counts again; a vanished current match goes back to the first', async () => {
    const page = await open('one x two x three x');
    await page.keyboard.press('Control+f');
    await page.keyboard.type('x');
    await countIs(page, '1 of 3');
    await page.keyboard.press('Shift+Enter');
    assert.equal((await bar(page)).count, '3 of 3');
    await setText(page, 'one x two');
    await countIs(page, '1 of 1');
    await page.close();
  });

  test('the window event opens it and moves on to the next occurrence; in the Read view it scrolls the reading view', async () => {
    const blocks = Array.from({ length: 80 }, (_, i) => (i === 70 ? 'The needle is here.' : `Filler paragraph ${i}.`));
    const text = `A needle first.\n\n${blocks.join('\n\n')}`;
    const page = await open(text, [2, 8]);
    await page.evaluate(() => window.dispatchEvent(new Event('quorvel-find')));
    assert.deepEqual(await bar(page), { open: true, input: 'needle', count: '2 of 2', selection: [text.lastIndexOf('needle'), text.lastIndexOf('needle') + 6], focus: 'findInput' });
    await page.evaluate(() => window.dispatchEvent(new Event('quorvel-find')));
    assert.equal((await bar(page)).count, '1 of 2');
    await page.keyboard.press('Escape');
    await page.click('#viewPreview');
    const blockInView = (from) => page.evaluate((at) => {
      const block = [...document.querySelectorAll('#readingPreview [data-from]')].filter((n) => Number(n.dataset.from) <= at).pop();
      const box = block.getBoundingClientRect();
      return { text: block.textContent, inView: box.top >= 0 && box.top < window.innerHeight };
    }, from);
    await page.keyboard.press('Control+f');
    assert.equal((await bar(page)).count, '2 of 2');
    assert.deepEqual(await blockInView(text.lastIndexOf('needle')), { text: 'The needle is here.', inView: true });
    await page.keyboard.press('Enter');
    assert.equal((await bar(page)).count, '1 of 2');
    assert.deepEqual(await blockInView(2), { text: 'A needle first.', inView: true });
    await page.click('#findClose');
    assert.deepEqual([(await bar(page)).open, (await bar(page)).focus], [false, 'readingPreview']);
    await page.close();
  });

  test('under an open dialog Escape leaves the find bar alone; elsewhere it closes it and keeps its default', async () => {
    const page = await open('some text');
    await page.keyboard.press('Control+f');
    await page.focus('#editor');
    await page.click('#openMetrics');
    await page.keyboard.press('Escape');
    assert.deepEqual([(await bar(page)).open, await page.evaluate(() => document.getElementById('metricsDialog').open)], [true, false]);
    await page.evaluate(() => {
      window.addEventListener('keydown', (e) => { window.__kept = !e.defaultPrevented; });
      document.getElementById('editor').focus();
    });
    await page.keyboard.press('Escape');
    assert.deepEqual([(await bar(page)).open, await page.evaluate(() => window.__kept)], [false, true]);
    await page.close();
  });
});
