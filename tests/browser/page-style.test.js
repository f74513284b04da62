// The style sheet's behaviour in a real browser: themes, the small-screen
// breakpoint, print, and the editor and its backdrop sharing their metrics.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openPage } from './lib/open-page.js';
import { useBrowser } from './lib/use-browser.js';

let page;
useBrowser({ server: { mode: 'web' } }, async (env) => {
  ({ page } = await openPage(env.context, env.server.url()));
});

const LIGHT = 'rgb(250, 249, 247)';
const DARK = 'rgb(25, 24, 22)';

test('themes follow the choice, and "system" follows the system at once', async () => {
  const cases = [
    ['system', 'light', LIGHT],
    ['system', 'dark', DARK],
    ['light', 'dark', LIGHT],
    ['dark', 'light', DARK],
  ];
  for (const [theme, scheme, background] of cases) {
    await page.emulateMedia({ colorScheme: scheme });
    const seen = await page.evaluate((t) => {
      document.body.dataset.theme = t;
      return getComputedStyle(document.body).backgroundColor;
    }, theme);
    assert.equal(seen, background, `${theme} under a ${scheme} system`);
  }
  await page.emulateMedia({ colorScheme: 'light' });
  await page.evaluate(() => { document.body.dataset.theme = 'system'; });
});

test('at 560px the wordmark goes and settings rows stack; at 561px the wide layout applies', async () => {
  const layout = () => page.evaluate(() => ({
    wordmark: getComputedStyle(document.querySelector('.wordmark')).display,
    rowColumns: getComputedStyle(document.querySelector('.prow')).gridTemplateColumns,
    masthead: getComputedStyle(document.querySelector('.masthead')).height,
  }));
  await page.setViewportSize({ width: 560, height: 800 });
  assert.deepEqual(await layout(), { wordmark: 'none', rowColumns: '1fr', masthead: '64px' });
  await page.setViewportSize({ width: 561, height: 800 });
  assert.deepEqual(await layout(), { wordmark: 'block', rowColumns: '1fr minmax(120px, 160px)', masthead: '72px' });
  await page.setViewportSize({ width: 1180, height: 760 });
});

test('print shows the print area alone, also while a dialog is open', async () => {
  await page.click('#openMetrics');
  await page.emulateMedia({ media: 'print' });
  const shown = await page.evaluate(() => ['.page', '#metricsDialog', '#copyNote', '#srStatus', '.skip', '#printDoc']
    .map((selector) => getComputedStyle(document.querySelector(selector)).display));
  assert.deepEqual(shown, ['none', 'none', 'none', 'none', 'none', 'block']);
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('printDoc')).fontSize), '16px');
  await page.emulateMedia({ media: 'screen' });
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('printDoc')).display), 'none');
  await page.keyboard.press('Escape');
});

test('an empty notice line takes no room; hidden always wins over a display rule', async () => {
  const notice = (text) => page.evaluate((t) => {
    const note = document.getElementById('copyNote');
    note.textContent = t;
    return [getComputedStyle(note).display, note.getBoundingClientRect().height > 0];
  }, text);
  assert.deepEqual(await notice(''), ['none', false]);
  assert.deepEqual(await notice('Article copied.'), ['block', true]);
  await notice('');
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('findBar')).display), 'none');
});

test('keyboard focus draws the same 2px outline, offset 2px, the editor included', async () => {
  for (const id of ['editor', 'docTitle']) {
    const outline = await page.evaluate((target) => {
      const el = document.getElementById(target);
      el.focus();
      const style = getComputedStyle(el);
      return [el.matches(':focus-visible'), style.outlineStyle, style.outlineWidth, style.outlineOffset];
    }, id);
    assert.deepEqual(outline, [true, 'solid', '2px', '2px'], id);
  }
});

test('the backdrop and the editor share every text metric, whatever the font settings', async () => {
  const PROPS = ['fontFamily', 'fontSize', 'lineHeight', 'whiteSpace', 'overflowWrap', 'wordBreak', 'tabSize',
    'letterSpacing', 'paddingTop', 'paddingLeft', 'borderLeftWidth', 'width'];
  for (const [font, size, height] of [['serif', '13px', '1.5'], ['system', '24px', '2.1'], ['mono', '16px', '1.8']]) {
    const [editor, backdrop] = await page.evaluate(([f, s, h, props]) => {
      // The backdrop is laid out only in Review.
      document.body.dataset.review = 'review';
      document.body.dataset.font = f;
      document.documentElement.style.setProperty('--ed-font', s);
      document.documentElement.style.setProperty('--ed-lh', h);
      return ['editor', 'backdrop'].map((id) => {
        const style = getComputedStyle(document.getElementById(id));
        return props.map((p) => style[p]);
      });
    }, [font, size, height, PROPS]);
    assert.deepEqual(backdrop, editor, `${font} ${size} ${height}`);
    assert.equal(editor[1], size);
  }
});
