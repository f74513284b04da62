// Moving through the review in the real page: the marked passage in the
// backdrop, the arrows wrapping, a click on a passage, the findings list
// and scrolling a passage clear of the masthead and the floating inspector.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { appHarnessServer } from './lib/app-harness.js';
import { REVIEW_BODY, articleRecord, openReviewing } from './lib/review-page.js';
import { useBrowser } from './lib/use-browser.js';

const env = useBrowser({ server: appHarnessServer });

const BODY = REVIEW_BODY;

const reviewing = (body, viewport) => openReviewing(env, articleRecord(body), viewport);

// The shown list, the active note and what the page shows of it.
const state = (page) => page.evaluate(() => {
  const q = window.__quorvel;
  const editor = document.getElementById('editor');
  const backdrop = document.getElementById('backdrop');
  const mark = backdrop.querySelector('.active-mark');
  return {
    notes: q.analysis.lastAnalysis._uiList.map((n) => [n.from, n.to]),
    selected: q.inspector.selectedIssue,
    position: document.getElementById('issuePosition').textContent,
    selection: [editor.selectionStart, editor.selectionEnd],
    mark: mark && mark.textContent,
    backdrop: [...backdrop.childNodes].map((node) => (node.nodeType === 3 ? node.data : `<${node.className}>${node.textContent}`)),
    text: editor.value,
    focus: document.activeElement && document.activeElement.id,
  };
});

test('the mark wraps exactly the active passage, and only in the Review view', async () => {
  const page = await reviewing(BODY);
  const shown = await state(page);
  const [from, to] = shown.notes[shown.selected];
  assert.deepEqual(shown.backdrop, [
    shown.text.slice(0, from), `<active-mark>${shown.text.slice(from, to)}`, `${shown.text.slice(to)}\u200b`,
  ]);
  assert.equal(shown.mark, 'was written');
  await page.evaluate(() => window.__quorvel.setView('write'));
  assert.deepEqual((await state(page)).backdrop, [shown.text]);
  await page.evaluate(() => window.__quorvel.setView('review'));
  assert.equal((await state(page)).mark, 'was written');
  await page.click('#viewPreview');
  assert.equal(await page.evaluate(() => document.querySelector('#backdrop .active-mark')), null);
  await page.close();
});

test('the arrows walk the shown list and wrap at both ends; stepping from the Write view opens the Review view', async () => {
  const page = await reviewing(BODY);
  const { notes } = await state(page);
  assert.equal(notes.length, 4);
  const expectAt = async (index) => {
    const now = await state(page);
    assert.equal(now.selected, index);
    assert.equal(now.position, `${index + 1} / 4`);
    assert.deepEqual(now.selection, notes[index]);
    assert.equal(now.mark, now.text.slice(...notes[index]));
    assert.equal(now.focus, 'issues');
  };
  for (const index of [1, 2, 3, 0]) {
    await page.click('#nextIssue');
    await expectAt(index);
  }
  await page.click('#prevIssue');
  await expectAt(3);
  await page.evaluate(() => {
    window.__quorvel.setView('write');
    window.__quorvel.stepIssue(1);
  });
  assert.equal(await page.evaluate(() => document.body.dataset.review), 'review');
  await expectAt(0);
  await page.close();
});

test('a click inside a passage makes its note active and leaves the caret where it was put', async () => {
  const page = await reviewing(BODY);
  const { notes, text } = await state(page);
  const [from, to] = notes[2];
  // Where the middle of the third passage lies on screen, from the backdrop's copy.
  const point = await page.evaluate(([at]) => {
    const backdrop = document.getElementById('backdrop');
    const range = document.createRange();
    let offset = at;
    for (const node of backdrop.childNodes) {
      const length = node.textContent.length;
      if (offset <= length) {
        range.setStart(node.nodeType === 3 ? node : node.firstChild, offset);
        break;
      }
      offset -= length;
    }
    const rect = range.getClientRects()[0];
    return { x: rect.left + 1, y: rect.top + rect.height / 2 };
  }, [from + 2]);
  await page.mouse.click(point.x, point.y);
  await page.waitForFunction((i) => window.__quorvel.inspector.selectedIssue === i, 2);
  const clicked = await state(page);
  assert.equal(clicked.mark, text.slice(from, to));
  assert.equal(clicked.selection[0], clicked.selection[1]);
  assert.ok(clicked.selection[0] > from && clicked.selection[0] < to, String(clicked.selection));

  // A caret on a passage's boundary counts as inside; elsewhere nothing changes.
  const clickAt = (caret) => page.evaluate(async (at) => {
    const editor = document.getElementById('editor');
    editor.setSelectionRange(at, at);
    editor.dispatchEvent(new MouseEvent('click', { bubbles: true }));
    await new Promise((resolve) => setTimeout(resolve, 10));
    return [window.__quorvel.inspector.selectedIssue, editor.selectionStart];
  }, caret);
  assert.deepEqual(await clickAt(notes[1][1]), [1, notes[1][1]]);
  assert.deepEqual(await clickAt(text.indexOf('Short')), [1, text.indexOf('Short')]);
  await page.close();
});

test('the findings list shows 50 rows, then 100 with the focus on row 51, then all 120; a row selects its note', async () => {
  const body = Array.from({ length: 120 }, (_, i) => `Cake ${i} was eaten.`).join(' ');
  const page = await reviewing(body);
  const rows = () => page.evaluate(() => ({
    count: document.querySelectorAll('#findingsList button').length,
    more: !document.getElementById('loadMoreNotes').hidden,
    focus: document.activeElement.id,
    current: [...document.querySelectorAll('#findingsList button[aria-current="true"]')].map((b) => b.id),
  }));
  await page.click('#allNotes');
  assert.deepEqual(await rows(), { count: 50, more: true, focus: 'findingGroup', current: ['finding-0'] });
  assert.equal(await page.isHidden('#issues'), true);
  assert.equal(await page.textContent('#finding-0'), 'was eaten');
  await page.click('#loadMoreNotes');
  assert.deepEqual(await rows(), { count: 100, more: true, focus: 'finding-50', current: ['finding-0'] });
  await page.click('#loadMoreNotes');
  assert.deepEqual(await rows(), { count: 120, more: false, focus: 'finding-100', current: ['finding-0'] });

  await page.click('#finding-110');
  const picked = await state(page);
  assert.equal(picked.position, '111 / 120');
  assert.deepEqual(picked.selection, picked.notes[110]);
  assert.deepEqual([await page.isHidden('#findingsView'), await page.isVisible('#issues')], [true, true]);
  // Opened again, the list starts over at 50.
  await page.click('#allNotes');
  assert.deepEqual(await rows(), { count: 50, more: true, focus: 'findingGroup', current: [] });
  await page.close();
});

test('a passage near the bottom is scrolled above the floating inspector', async () => {
  const body = `${'Plain words fill this line. '.repeat(400)}\n\nAt the end the cake was eaten.`;
  const page = await reviewing(body, { width: 1000, height: 700 });
  await page.evaluate(() => document.getElementById('editor').style.setProperty('min-height', '3000px'));
  await page.click('#prevIssue');
  const place = await page.evaluate(() => {
    const mark = document.querySelector('#backdrop .active-mark').getClientRects()[0];
    const panel = document.getElementById('reviewInspector').getBoundingClientRect();
    const masthead = document.querySelector('.masthead').getBoundingClientRect();
    return { top: mark.top, bottom: mark.bottom, panelTop: panel.top, mastheadBottom: masthead.bottom, scrolled: window.scrollY };
  });
  assert.ok(place.scrolled > 0, 'the window scrolled');
  assert.ok(place.top > place.mastheadBottom && place.bottom < place.panelTop, JSON.stringify(place));
  await page.close();
});

test('an offset without a mark is measured in the mirror and put at 35 % of the editor\'s height', async () => {
  const lines = Array.from({ length: 300 }, (_, i) => `Line ${i} holds words enough to wrap on a narrow editor now and then.`);
  const page = await reviewing(lines.join('\n'));
  await page.evaluate(() => window.__quorvel.setView('write'));
  const placed = await page.evaluate(() => {
    const editor = document.getElementById('editor');
    Object.assign(editor.style, { minHeight: '0', height: '300px', width: '420px' });
    const at = editor.value.indexOf('Line 200 ');
    window.__quorvel.scrollToOffset(at);
    const scrollTop = editor.scrollTop;
    // Where the offset lies in the backdrop's copy, which wraps as the
    // editor does; the backdrop is laid out only in Review.
    window.__quorvel.setView('review');
    const backdrop = document.getElementById('backdrop');
    const walker = document.createTreeWalker(backdrop, NodeFilter.SHOW_TEXT);
    let node = walker.nextNode();
    let start = 0;
    while (start + node.length <= at) {
      start += node.length;
      node = walker.nextNode();
    }
    const range = document.createRange();
    range.setStart(node, at - start);
    const line = range.getClientRects()[0].top - backdrop.getBoundingClientRect().top + backdrop.scrollTop;
    return {
      wanted: line - 0.35 * editor.clientHeight, scrollTop, kept: editor.scrollTop === scrollTop,
      synced: backdrop.scrollTop === editor.scrollTop,
    };
  });
  assert.ok(placed.wanted > 1000, 'far down the text');
  assert.ok(Math.abs(placed.scrollTop - placed.wanted) <= 1, JSON.stringify(placed));
  assert.equal(placed.kept, true);
  assert.equal(placed.synced, true);
  await page.close();
});
