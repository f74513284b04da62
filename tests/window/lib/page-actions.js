// What a window test does to the page of a started host: wait for a page
// expression, set the editor, focus the window, click an element with the
// real pointer, type with the real keyboard.
import { findWindow, untilTrue, xdotoolOn } from './window-host.js';

export function pageActions(host) {
  // Bounded as the host's own waits are.
  const xdotool = (...args) => xdotoolOn(host().display, host().limitMs)(...args);

  // The first truthy value of the page expression.
  const until = (expression, what) => host().until(expression, what);
  // Until the page expression is true; it is read as a boolean.
  const pageHas = (expression, what) => untilTrue(() => host().evaluate(`return Boolean(${expression});`), what);
  const editorShows = (text, what) => until(`document.querySelector('#editor').value === ${JSON.stringify(text)}`, what);
  const editorValue = () => host().evaluate("return document.querySelector('#editor').value;");

  // The whole text put into the editor at once, as one typed input.
  const fillEditor = (text) => host().evaluate(`const e = document.querySelector('#editor');
    e.focus();
    e.value = ${JSON.stringify(text)};
    e.dispatchEvent(new InputEvent('input', { inputType: 'insertText' }));
    return true;`);

  // The window found and given the keyboard; answers its id.
  async function focusWindow() {
    const window = await findWindow(host().display);
    await xdotool('windowfocus', '--sync', window);
    return window;
  }

  // Focuses the field with the caret at its end.
  const focusAtEnd = (selector = '#editor') => host().evaluate(`const e = document.querySelector(${JSON.stringify(selector)});
    e.focus();
    e.setSelectionRange(e.value.length, e.value.length);
    return true;`);

  // A real click on the middle of the element, scrolled into view first (to
  // the middle of the window by default, clear of the inspector floating at
  // the bottom); the page lies under the menu bar, so its offset is what the
  // window has above the web view's viewport.
  async function click(selector, { block = 'center' } = {}) {
    const window = await findWindow(host().display);
    const box = await host().evaluate(`
      const el = document.querySelector(${JSON.stringify(selector)});
      el.scrollIntoView({ block: ${JSON.stringify(block)} });
      const r = el.getBoundingClientRect();
      return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2), inner: window.innerHeight };`);
    const { stdout } = await xdotool('getwindowgeometry', '--shell', window);
    const height = Number(/HEIGHT=(\d+)/.exec(stdout)[1]);
    await xdotool('windowfocus', '--sync', window);
    await xdotool('mousemove', '--window', window, String(box.x), String(box.y + height - box.inner), 'click', '1');
  }

  // Real key presses into whatever has the focus, `delayMs` apart.
  const type = (text, delayMs = 5) => xdotool('type', '--delay', String(delayMs), text);

  // Clicks the field and types into it, then waits until the field holds
  // the text: the web view takes keys in after xdotool is done, and a click
  // that follows may reach the page before them.
  async function typeInto(selector, text) {
    await click(selector);
    await type(text);
    await until(`document.querySelector(${JSON.stringify(selector)}).value.endsWith(${JSON.stringify(text)})`, `${JSON.stringify(text)} in ${selector}`);
  }

  // Opens the More menu with a real click and waits until it shows.
  async function openMoreMenu() {
    await click('#moreMenu > summary', { block: 'nearest' });
    await pageHas("document.querySelector('#moreMenu').open", 'the More menu');
  }

  return { until, pageHas, editorShows, editorValue, fillEditor, focusWindow, focusAtEnd, click, type, typeInto, openMoreMenu, xdotool };
}
