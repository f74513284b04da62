// What a window test does to the page of a started host: wait for a page
// expression, click an element with the real pointer, type with the real
// keyboard.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { findWindow } from './window-host.js';

const run = promisify(execFile);
const LIMIT_MS = 30000;

export function pageActions(host) {
  const xdotool = (...args) => run('xdotool', args, { env: { ...process.env, DISPLAY: host().display }, timeout: LIMIT_MS });

  // The first truthy value of the page expression.
  const until = (expression, what) => host().until(expression, what);

  // A real click on the middle of the element, scrolled into view first;
  // the page lies under the menu bar.
  async function click(selector) {
    const window = await findWindow(host().display);
    const box = await host().evaluate(`
      const el = document.querySelector(${JSON.stringify(selector)});
      el.scrollIntoView({ block: 'center' });
      const r = el.getBoundingClientRect();
      return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2), inner: window.innerHeight };`);
    const { stdout } = await xdotool('getwindowgeometry', '--shell', window);
    const height = Number(/HEIGHT=(\d+)/.exec(stdout)[1]);
    await xdotool('windowfocus', '--sync', window);
    await xdotool('mousemove', '--window', window, String(box.x), String(box.y + height - box.inner), 'click', '1');
  }

  const type = (text) => xdotool('type', '--delay', '5', text);

  // Clicks the field and types into it, then waits until the field holds
  // the text: the web view takes keys in after xdotool is done, and a click
  // that follows may reach the page before them.
  async function typeInto(selector, text) {
    await click(selector);
    await type(text);
    await until(`document.querySelector(${JSON.stringify(selector)}).value.endsWith(${JSON.stringify(text)})`, `${JSON.stringify(text)} in ${selector}`);
  }

  return { until, click, type, typeInto, xdotool };
}
