// Start-up in the real window when one control of the page is missing: the
// page is the built one served from a folder (the window test host's
// --assets) with the Bold button taken out of its markup. The rest of the
// page is still wired, the notice line names the missing control, and the
// stored article opens in the editor: its file is untouched until the
// writer types, and then it is that article that is saved.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { articleFiles } from './lib/stored-articles.js';
import { pageActions } from './lib/page-actions.js';
import { EDITOR_ENABLED, libraryHome, pollUntil, productBinary, startReady } from './lib/window-host.js';

const { library, env, stopAndRemove } = libraryHome('wiring', { shaderCache: false });
let host = null;
let assets = null;

after(async () => {
  await stopAndRemove(host);
  if (assets) rmSync(assets, { recursive: true, force: true });
});

const { pageHas, fillEditor, focusAtEnd, focusWindow, type } = pageActions(() => host);
const BOLD = '<button type="button" id="formatBold">Bold · ⌘/Ctrl B</button>';

// The built host page with one control taken out, served with its digests.
function pageWithoutBold() {
  const built = join(dirname(productBinary()), 'frontend');
  const dir = mkdtempSync(join(tmpdir(), 'quorvel-wiring-'));
  cpSync(join(built, 'host'), dir, { recursive: true });
  const html = readFileSync(join(dir, 'index.html'), 'utf8');
  assert.ok(html.includes(BOLD), 'the built page has the Bold button');
  writeFileSync(join(dir, 'index.html'), html.replace(BOLD, ''));
  cpSync(join(built, 'host-digests.json'), join(dir, 'digests.json'));
  return dir;
}

const fileText = () => {
  const [name] = articleFiles(library) ?? [];
  return name ? readFileSync(join(library, 'articles', name), 'utf8') : null;
};

test('a page missing one control still opens the stored article, says which control, and saves that article', async () => {
  host = await startReady({ args: ['--folder', library], env }, EDITOR_ENABLED);
  await fillEditor('Stored words.');
  await pageHas("document.querySelector('#statusSave').textContent === 'Saved'", 'first save');
  const stored = await pollUntil(fileText, 'the article file');
  await host.stop();

  assets = pageWithoutBold();
  host = await startReady({ args: ['--assets', assets], env }, EDITOR_ENABLED);
  assert.equal(await host.evaluate('return document.getElementById("formatBold");'), null);
  await pageHas("document.querySelector('#editor').value === 'Stored words.'", 'the stored article in the editor');
  assert.equal(await host.evaluate("return document.querySelector('#copyNote').textContent;"),
    'Some preferences or controls could not be initialized. Keyboard shortcuts remain available. Not set up: formatBold.');
  assert.equal(fileText(), stored, 'the stored article is untouched');
  // Steps after the one that failed were wired: the article list lists it.
  await host.evaluate("document.getElementById('openArticles').click(); return true;");
  await pageHas("document.querySelector('#libraryList button[data-action=open]')?.getAttribute('aria-label') === 'Open Untitled'", 'the article list');
  await host.evaluate("document.querySelector('#workspaceDialog [data-close]').click(); return true;");

  await focusAtEnd('#editor');
  await focusWindow();
  await type(' More.', 20);
  await pageHas("document.querySelector('#statusSave').textContent === 'Saved' && document.querySelector('#editor').value === 'Stored words. More.'", 'the typed save');
  assert.deepEqual(articleFiles(library).length, 1);
  assert.equal(JSON.parse(fileText()).body, 'Stored words. More.');
  assert.equal(JSON.parse(fileText()).id, JSON.parse(stored).id);
});
