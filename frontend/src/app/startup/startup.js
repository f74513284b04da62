// Start-up and recovery: read the stored state, choose and open the article,
// apply the preferences, tell the writer what was recovered, write the
// preferences once and run the first analysis; and the banner's "Retry
// library". Every step is isolated: one failing never stops the others.

import { reportError } from '../common/page-errors.js';
import { byId, takeMissingId } from '../common/dom.js';
import { displayText } from '../editor/editor-input.js';
import { page, shell } from '../common/page-state.js';
import { syncScroll } from '../backdrop/backdrop.js';
import { runAnalysis } from '../review/analysis.js';
import { applyPrefs } from '../settings/settings-controls.js';
import { setView } from '../views/views.js';
import { refreshNavigation } from '../workspace/library-panel.js';
import { loadDocIntoUI } from '../workspace/load-doc.js';
import { chooseStartArticle, cleanArticle, freshDoc } from '../persist/articles.js';
import { banner, persistence } from '../persist/page-persistence.js';
import { TEXTS } from '../persist/persistence.js';
import { normalizeMode, reviewSettingsOf, sanitizePrefs } from '../common/preferences.js';
import { markEdited, openArticle } from '../common/article-state.js';
import { migrateLegacyRuleOverrides } from '../persist/review-settings.js';
import { restoreWorkspace } from '../workspace/workspace-restore.js';
import { showLocation } from '../workspace/save-location.js';

export const STARTUP_TEXTS = Object.freeze({
  unavailable: 'Library unavailable — changes will not be saved',
  recovered: 'Recovered from backup',
  recoveredNotice: 'Recovered your draft from a local backup — the main save was unreadable. Download a copy to be safe.',
  corrupt: 'Saved draft unreadable and no backup worked: download a copy before writing.',
  ready: 'Ready',
  stepsFailed: 'Some preferences or controls could not be initialized. Keyboard shortcuts remain available.',
  notSetUp: ' Not set up: ',
  available: 'Library available',
  availableDirty: 'Library available — changes not yet saved',
  availableSr: 'Library available. Your current writing is unchanged.',
  stillUnavailable: 'Library is still unavailable. Your writing is unchanged. Export a copy, or retry the original library location.',
});
const BLOCKED_NOTICES = [STARTUP_TEXTS.unavailable, TEXTS.storageUnavailable];
const PORTABLE_HINT_ID = 'portableLibrary';

const startupControls = () => [byId("editor"), byId("docTitle"), byId("btnNew"), byId("btnOpen")];
function setStartupControls(enabled) {
  // A control missing from the page holds nothing up.
  for (const control of startupControls()) if (control) control.disabled = !enabled;
}

let failedSteps = 0;
// The controls that failed steps could not find, in order, each once.
const notSetUp = [];

// Runs one step of the page's start (wiring a control or loading part of the
// article); true when it passed. A failure is noted and told once at the
// end, and the other steps still run.
export function startupStep(step) {
  takeMissingId();
  try {
    step();
    return true;
  } catch (error) {
    failedSteps += 1;
    const id = takeMissingId();
    reportError(`start-up: ${step.name || 'a step'}${id ? `, missing #${id}` : ''}`, error);
    if (id && !notSetUp.includes(id)) notSetUp.push(id);
    return false;
  }
}

// The notice line says once that something could not be set up, naming
// the controls that were missing.
export function tellFailedSteps() {
  if (failedSteps === 0) return;
  const named = notSetUp.length ? `${STARTUP_TEXTS.notSetUp}${notSetUp.join(', ')}.` : '';
  byId("copyNote").textContent = STARTUP_TEXTS.stepsFailed + named;
}

function hidePortableHint() {
  const hint = document.getElementById(PORTABLE_HINT_ID);
  if (hint) hint.hidden = true;
}

const cleanAll = (list) => list.map((stored) => cleanArticle(stored, page.editorialSources));

function openStoredArticle(doc) {
  const article = cleanArticle(doc, page.editorialSources);
  article.modeId = normalizeMode(article.modeId);
  delete article.subject;
  openArticle(article);
  migrateLegacyRuleOverrides(page, persistence.editorialProblem);
}

function firstSaveState(loaded) {
  let text;
  if (loaded && loaded.recovered) {
    markEdited();
    text = STARTUP_TEXTS.recovered;
    byId("copyNote").textContent = STARTUP_TEXTS.recoveredNotice;
    persistence.scheduleSave();
  } else if (loaded && loaded.corrupt) {
    text = STARTUP_TEXTS.corrupt;
  } else if (page.prefs.privateSession) {
    text = TEXTS.privateSession;
  } else {
    text = loaded && loaded.doc ? TEXTS.saved : STARTUP_TEXTS.ready;
  }
  // Set once: a passing "Saved" would clear the notice that the blocked
  // article's start has just shown.
  const problem = persistence.editorialProblem(page.state);
  persistence.setSaveState(problem ? TEXTS.blocked + problem : text);
}

export function initWith(loaded) {
  if (loaded && Array.isArray(loaded.articles)) {
    page.articles = cleanAll(loaded.articles);
    page.libraryReady = true;
    const stored = loaded.prefs && typeof loaded.prefs === 'object' ? loaded.prefs : null;
    const workspace = stored && stored.workspace && typeof stored.workspace === 'object' ? stored.workspace : null;
    loaded.doc = chooseStartArticle(page.articles, workspace ? workspace.activeId : '') || freshDoc();
    startupStep(() => {
      hidePortableHint();
      showLocation(loaded.location);
    });
  }
  setStartupControls(true);
  if (loaded && loaded.prefs !== undefined && loaded.prefs !== null) {
    startupStep(() => {
      page.prefs = sanitizePrefs(loaded.prefs, page.prefs);
    });
  }
  const hasStored = Boolean(loaded && loaded.doc && typeof loaded.doc.body === 'string');
  const opened = hasStored && startupStep(() => openStoredArticle(loaded.doc));
  if (loaded && loaded.doc) startupStep(() => persistence.acknowledgeEditorial(page.state));
  loadDocIntoUI({ step: startupStep, fromPrefs: true });
  // Saving is allowed once the editor shows the stored article, or there was none.
  page.startArticleLoaded = !hasStored || (opened && byId("editor") !== null && byId("editor").value === displayText(page.state.body));
  // Listed once the article to open is in place, so the list marks it.
  startupStep(refreshNavigation);
  startupStep(() => {
    if (!document.body.dataset.font) document.body.dataset.font = page.prefs.fontFamily || 'serif';
  });
  startupStep(() => setView(page.prefs.review === 'review' ? 'review' : 'write', false));
  firstSaveState(loaded);
  startupStep(restoreWorkspace);
  page.initializing = false;
  persistence.schedulePrefs();
  startupStep(syncScroll);
  startupStep(runAnalysis);
  tellFailedSteps();
}

export function init() {
  setStartupControls(false);
  let loaded = null;
  try {
    loaded = persistence.store.load();
  } catch (error) {
    // The page starts as it does over an empty store.
    reportError('start-up: reading the stored state', error);
    loaded = null;
  }
  if (loaded && typeof loaded.then === 'function') {
    return loaded.then(initWith, (error) => {
      reportError('start-up: loading the library', error);
      page.loadFailed = true;
      initWith(null);
      persistence.setLibraryUnavailable();
      persistence.setSaveState(STARTUP_TEXTS.unavailable);
    }).catch((error) => {
      // A start that broke off is told like a failed step.
      reportError('start-up', error);
      failedSteps += 1;
      tellFailedSteps();
    });
  }
  initWith(loaded);
  return Promise.resolve();
}

// Stored preferences adopted after a retry: the open article's review
// settings, the current private-session flag and the view on screen stay
// as they are.
function adoptStoredPrefs(stored) {
  if (stored === null || stored === undefined) return;
  const reviewSettings = reviewSettingsOf(page.prefs);
  const { privateSession, review } = page.prefs;
  page.prefs = { ...sanitizePrefs(stored, page.prefs), ...reviewSettings, privateSession, review };
  applyPrefs();
}

// A job of the queue: a save already queued reaches the host first, and no
// later save can be overtaken by this reply.
function retryJob(adapter) {
  return persistence.queue.run(async () => {
    const result = await adapter.retryLibrary();
    const prefs = await adapter.readPrefs();
    return { result, prefs };
  });
}

function libraryBack({ result, prefs }, hadFocus) {
  if (result && Array.isArray(result.articles)) page.articles = cleanAll(result.articles);
  page.loadFailed = false;
  page.libraryReady = true;
  adoptStoredPrefs(prefs);
  banner.hide();
  hidePortableHint();
  if (result && result.location) showLocation(result.location);
  refreshNavigation();
  persistence.setSaveState(page.dirty ? STARTUP_TEXTS.availableDirty : STARTUP_TEXTS.available);
  // A notice that writes are blocked is no longer true.
  if (BLOCKED_NOTICES.includes(byId("copyNote").textContent)) persistence.clearStorageNotice('article');
  byId("srStatus").textContent = STARTUP_TEXTS.availableSr;
  if (hadFocus) {
    const ed = byId("editor");
    const { selectionStart, selectionEnd, scrollTop } = ed;
    ed.focus({ preventScroll: true });
    ed.setSelectionRange(selectionStart, selectionEnd);
    ed.scrollTop = scrollTop;
  }
  persistence.schedulePrefs();
  if (page.dirty) persistence.scheduleSave();
}

// Disabling the focused button drops its focus to the page body, so the
// button counts as holding it while nothing else has taken it since.
function stillFocused(button, focusedAtStart) {
  const active = document.activeElement;
  return active === button || (focusedAtStart && (active === null || active === document.body));
}

export async function retryLibrary() {
  const adapter = shell();
  const button = banner.retryButton();
  if (button.disabled || !adapter || page.transitioning) return;
  const focusedAtStart = document.activeElement === button;
  button.disabled = true;
  const remembered = persistence.epoch();
  try {
    let answer;
    try {
      answer = await retryJob(adapter);
    } catch (error) {
      reportError('retrying the library', error);
      if (persistence.epoch() !== remembered) return;
      persistence.setLibraryUnavailable();
      banner.show(STARTUP_TEXTS.stillUnavailable);
      return;
    }
    if (persistence.epoch() !== remembered) return;
    libraryBack(answer, stillFocused(button, focusedAtStart));
  } finally {
    button.disabled = false;
  }
}

export function wireStartup() {
  banner.retryButton().addEventListener('click', retryLibrary);
}
