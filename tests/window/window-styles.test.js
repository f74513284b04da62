// How the real window looks as a writer works in it, at several window
// sizes: typing at the end of a long article in the Review view keeps the
// caret's line clear of the floating review card; the editor's scrollbar
// takes its own room instead of floating over dialogs and menus; the More
// menu has no blank gap after an export; the tab rows of Settings and the
// writing desk stay put when another tab is chosen. Screenshots of each are
// kept in build/window-test-artifacts.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { pageActions } from './lib/page-actions.js';
import { artifactsDir, findWindow, libraryHome, pollUntil, startReady, untilTrue } from './lib/window-host.js';

const { home, library, env, stopAndRemove } = libraryHome('styles', { shaderCache: false });
let host = null;

after(() => stopAndRemove(host));

const page = pageActions(() => host);
const { until, pageHas, fillEditor, focusWindow, focusAtEnd, xdotool } = page;
const click = (selector) => page.click(selector, { block: 'nearest' });

async function shot(name) {
  mkdirSync(artifactsDir(), { recursive: true });
  await host.request('snapshot', { path: join(artifactsDir(), `${name}.png`), screen: true });
}

// The window's size; answers once the page has taken it.
async function resize(width, height) {
  await xdotool('windowsize', await findWindow(host.display), String(width), String(height));
  await untilTrue(async () => {
    const inner = await host.evaluate('return [innerWidth, innerHeight];');
    return (inner[0] === width && inner[1] < height && inner[1] > height - 60) || inner;
  }, `a ${width} × ${height} window`);
}

// 3,000 words in paragraphs of 60.
const WORDS = Array.from({ length: 3000 }, (_, i) => ['The', 'report', 'was', 'written', 'by', 'a', 'careful', 'committee'][i % 8]);
const ARTICLE = WORDS.map((word, i) => (i % 60 === 59 ? `${word}\n\n` : `${word} `)).join('').trimEnd();

// The caret's line in the window (measured in a copy of the editor's text
// laid out as the editor lays it out) and the review card's box, after the
// next frame.
const CARET_AND_CARD = `
  await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  const editor = document.querySelector('#editor');
  const style = getComputedStyle(editor);
  const copy = document.createElement('div');
  for (const key of ['fontFamily', 'fontSize', 'lineHeight', 'whiteSpace', 'overflowWrap', 'wordBreak', 'tabSize', 'letterSpacing']) copy.style[key] = style[key];
  Object.assign(copy.style, { position: 'absolute', top: '0', left: '-10000px', width: editor.clientWidth + 'px' });
  const marker = document.createElement('span');
  marker.textContent = '\\u200b';
  copy.append(editor.value.slice(0, editor.selectionStart), marker);
  document.body.append(copy);
  const inText = marker.getBoundingClientRect().top - copy.getBoundingClientRect().top;
  copy.remove();
  const top = editor.getBoundingClientRect().top + inText - editor.scrollTop;
  const card = document.querySelector('#reviewInspector').getBoundingClientRect();
  const masthead = document.querySelector('.masthead').getBoundingClientRect();
  return { caret: { top, bottom: top + parseFloat(style.lineHeight) }, card: { top: card.top, bottom: card.bottom }, masthead: masthead.bottom };`;

test('typing at the end of a 3,000-word article in Review keeps the caret clear of the card, at every window size', async () => {
  host = await startReady({ args: ['--folder', library, '--save-file', join(home, 'export.md')], env });
  await focusWindow();
  await fillEditor(ARTICLE);
  await click('#viewReview');
  await until("document.body.dataset.review === 'review' && document.querySelector('#issues').getAttribute('aria-busy') === 'false'", 'the rendered review');
  // Down to the small-screen layout; the window is at least 360 × 480.
  for (const [width, height] of [[1280, 800], [1000, 700], [800, 560], [560, 520], [400, 480]]) {
    await resize(width, height);
    await focusAtEnd();
    const typed = ` end at ${width}`;
    await page.type(typed, 10);
    await until(`document.querySelector('#editor').value.endsWith(${JSON.stringify(typed)})`, 'the typed words');
    // The web view scrolls the caret into view after its frame: measured
    // once two frames in a row show it in one place.
    let last = null;
    const seen = await pollUntil(async () => {
      const now = await host.evaluate(CARET_AND_CARD);
      const still = JSON.stringify(now) === JSON.stringify(last);
      last = now;
      return still && now;
    }, `${width} × ${height}: the caret at rest`);
    await shot(`review-caret-${width}x${height}`);
    assert.ok(seen.caret.bottom <= seen.card.top, `${width} × ${height}: the caret's line ends above the card: ${JSON.stringify(seen)}`);
    assert.ok(seen.caret.top >= seen.masthead, `${width} × ${height}: and below the masthead: ${JSON.stringify(seen)}`);
  }
});

test("the editor's scrollbar takes its own room, so nothing of it is painted over Settings or the More menu", async () => {
  await resize(900, 650);
  // A floating scrollbar takes no room; WebKit paints it, and the resize
  // grip with it, above everything else on the page.
  // Borders are taken out: they would pass for room.
  const room = await host.evaluate(`const e = document.querySelector('#editor'); const s = getComputedStyle(e);
    return e.offsetWidth - e.clientWidth - parseFloat(s.borderLeftWidth) - parseFloat(s.borderRightWidth);`);
  assert.ok(room > 0, `the scrollbar's room: ${room}`);
  await page.openMoreMenu();
  await shot('more-menu-over-editor');
  await click('#openPreferences');
  await pageHas("document.querySelector('#preferencesDialog').open", 'Settings');
  await shot('settings-over-editor');
});

test('Settings and writing-desk tab rows keep their place when another tab is chosen', async () => {
  const topOf = (selector) => host.evaluate(`return document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect().top;`);
  for (const [open, tabs, dialog] of [
    [null, ['#settingsAppearance', '#settingsLibrary', '#settingsReview'], '#preferencesDialog'],
    ['#openEditorial', ['#deskTab-notes', '#deskTab-checkpoints', '#deskTab-alternative', '#deskTab-cuts'], '#editorialDialog'],
  ]) {
    if (open) {
      await page.openMoreMenu();
      await click(open);
      await pageHas(`document.querySelector(${JSON.stringify(dialog)}).open`, dialog);
    }
    const first = await topOf(tabs[0]);
    for (const tab of tabs.slice(1)) {
      await click(tab);
      await pageHas(`document.querySelector(${JSON.stringify(tab)}).getAttribute('aria-pressed') === 'true'`, `${tab} chosen`);
      assert.equal(await topOf(tabs[0]), first, `${dialog}'s tabs after ${tab}`);
    }
    await shot(`${dialog.slice(1)}-tabs`);
    await xdotool('key', 'Escape');
    await pageHas(`!document.querySelector(${JSON.stringify(dialog)}).open`, `${dialog} closed`);
  }
});

test('after an export the More menu opens again without a blank gap where Export was', async () => {
  const exportBox = () => host.evaluate(`const d = document.querySelector('#dlMenu');
    return { height: d.getBoundingClientRect().height, summary: d.querySelector('summary').getBoundingClientRect().height,
      copy: document.querySelector('#btnCopy').getBoundingClientRect().top - d.getBoundingClientRect().bottom };`);
  await page.openMoreMenu();
  const closed = await exportBox();
  await click('#dlMenu > summary');
  await pageHas("document.querySelector('#dlMenu').open", 'the Export section');
  await click('#btnDownload');
  await pageHas("document.querySelector('#copyNote').textContent.startsWith('Saved ')", 'the export');
  await click('#moreMenu > summary');
  await pageHas("document.querySelector('#moreMenu').open && !document.querySelector('#dlMenu').open", 'the More menu again');
  await shot('more-menu-after-export');
  assert.deepEqual(await exportBox(), closed);
});
