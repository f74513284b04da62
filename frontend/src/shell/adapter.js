// The page's half of the bridge: the adapter object `__QUORVEL_SHELL__`,
// whose members call the host's commands, and the handlers of the host's two
// events. Built over the shell's script interface (script-interface.js).

import { findScriptInterface } from './script-interface.js';

export const ADAPTER_GLOBAL = '__QUORVEL_SHELL__';

const FONT_FALLBACK = 16;

// What start-up gets: the last start-up state joined with the library.
export function loadedState(start, contents) {
  const recoveredIds = contents && Array.isArray(contents.recovered) ? contents.recovered : [];
  return {
    doc: null,
    prefs: start.prefs,
    articles: contents.articles,
    location: start.location,
    recovered: start.recovered === true || recoveredIds.length > 0,
  };
}

// The adapter object over a script interface. Every member but `library`
// answers a promise that fails with the host's text unchanged.
export function createShellAdapter(bridge) {
  const call = async (command, args = {}) => bridge.invoke(command, args);
  return Object.freeze({
    library: true,
    async loadDoc() {
      let start = await call('quorvel_load');
      if (start && start.needs_folder === true) {
        // The folder is chosen before the library loads: loading migrates
        // the legacy draft into whichever folder is configured by then.
        await call('quorvel_choose_folder');
        start = await call('quorvel_load');
      }
      const contents = await call('quorvel_library_load');
      return loadedState(start, contents);
    },
    retryLibrary: () => call('quorvel_library_retry'),
    // The stored preferences as the host reads them at start; a library
    // retry reads them before anything writes over them.
    readPrefs: async () => {
      const start = await call('quorvel_load');
      return start ? start.prefs : null;
    },
    chooseFolder: () => call('quorvel_choose_folder'),
    openFile: () => call('quorvel_open_file'),
    saveDoc: async (payload) => call('quorvel_library_save', { doc: payload.doc, prefs: payload.prefs }),
    savePrefs: (prefs) => call('quorvel_save_prefs', { prefs }),
    clearAll: () => call('quorvel_clear'),
    copyText: (text) => call('quorvel_copy', { text }),
    print: () => call('quorvel_print'),
    saveFile: (name, content) => call('quorvel_save_as', { name, content }),
  });
}

// The text size one menu step away from `current` (the range's value text).
// The range control itself keeps the result within its bounds.
export function nextFontSize(current, delta) {
  const value = Number.parseInt(current, 10);
  return String((Number.isNaN(value) ? FONT_FALLBACK : value) + delta);
}

// Menu id -> what it does to the page, through the controls below.
const MENU_ACTIONS = {
  new: (c) => c.click("btnNew"),
  open: (c) => c.click("btnOpen"),
  save: (c) => c.click("saveWorkingCopy"),
  'save-as': (c) => c.click("btnDownload"),
  find: (c) => c.find(),
  'view-write': (c) => c.click("viewWrite"),
  'view-review': (c) => c.click("viewReview"),
  'view-read': (c) => c.click("viewPreview"),
  'view-desk': (c) => c.click("openEditorial"),
  'view-articles': (c) => c.click("openArticles"),
  'font-inc': (c) => c.stepFont(1),
  'font-dec': (c) => c.stepFont(-1),
  'theme-system': (c) => c.theme('system'),
  'theme-light': (c) => c.theme('light'),
  'theme-dark': (c) => c.theme('dark'),
};

export const MENU_IDS = Object.freeze(Object.keys(MENU_ACTIONS));

function pageControls(win) {
  const doc = win.document;
  const byId = (id) => doc.getElementById(id);
  return {
    // Exactly like the writer's click: a disabled control ignores it.
    click(id) {
      const el = byId(id);
      if (el && typeof el.click === 'function') el.click();
    },
    find() {
      win.dispatchEvent(new win.Event('quorvel-find'));
      const target = byId("findInput") || byId("editor");
      if (target) target.focus();
    },
    stepFont(delta) {
      const range = byId("fontSize");
      if (!range) return;
      range.value = nextFontSize(range.value, delta);
      range.dispatchEvent(new win.Event('input', { bubbles: true }));
    },
    theme(value) {
      const select = byId("themeSel");
      if (!select) return;
      select.value = value;
      select.dispatchEvent(new win.Event('change', { bubbles: true }));
    },
  };
}

export function createMenuHandler(win) {
  const controls = pageControls(win);
  return function onMenu(id) {
    const action = typeof id === 'string' && Object.hasOwn(MENU_ACTIONS, id) ? MENU_ACTIONS[id] : null;
    if (action) action(controls);
  };
}

// One close handshake: the host is told to close only when the workspace
// agreed. A refusal or a failure leaves the window open.
export async function handleCloseRequest(win, bridge) {
  const workspace = win.QuorvelWorkspace;
  if (!workspace || typeof workspace.prepareClose !== 'function') return false;
  let agreed;
  try {
    agreed = await workspace.prepareClose();
  } catch {
    // Any doubt keeps the window open; the page reports its own failure.
    return false;
  }
  if (agreed !== true) return false;
  bridge.invoke('quorvel_close', {});
  return true;
}

// Set-up: without a usable script interface nothing is defined and the page
// runs as a plain web page.
export function installShellAdapter(win) {
  const bridge = findScriptInterface(win);
  if (!bridge) return null;
  const shell = createShellAdapter(bridge);
  win[ADAPTER_GLOBAL] = shell;
  if (typeof bridge.listen === 'function') {
    const onMenu = createMenuHandler(win);
    bridge.listen('quorvel-close', () => {
      handleCloseRequest(win, bridge);
    });
    bridge.listen('quorvel-menu', (event) => onMenu(event ? event.payload : undefined));
  }
  return shell;
}
