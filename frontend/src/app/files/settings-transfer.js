// The Settings dialog's "Export settings…" and "Import settings…": the
// settings file written through the host's save dialog (a download without
// it, or when the host fails) and imported into the open article.

import { parseWellFormedJson } from '../../article/utf16.js';
import { reportError, reportWarning } from '../common/page-errors.js';
import { byId } from '../common/dom.js';
import { page, shell } from '../common/page-state.js';
import { persistence } from '../persist/page-persistence.js';
import { loadReviewSettings } from '../persist/review-settings.js';
import { runAnalysis } from '../review/analysis.js';
import { renderIgnoredRules } from '../review/ignored-rules.js';
import { applyPrefs, renderProfileControls } from '../settings/settings-controls.js';
import { setView } from '../views/views.js';
import { offerDownload, readText, savedName } from '../common/downloads.js';
import { SETTINGS_FILE, SETTINGS_REFUSED, settingsCandidate, settingsEnvelope } from './settings-file.js';

export const SETTINGS_TEXTS = Object.freeze({
  cancelled: 'Settings export cancelled.',
  saved: (name) => `Saved ${name}. Move it to your other device yourself and Import there.`,
  downloaded: `Downloaded ${SETTINGS_FILE}. Move it to your other device yourself and Import there.`,
  readFailed: 'Could not read that file — nothing changed.',
  imported: 'Settings imported for this article.',
  refused: SETTINGS_REFUSED,
});
const RELEASE_MS = 500;

const notice = (text) => {
  byId("copyNote").textContent = text;
};
const stopped = () => page.transitioning || page.closePending || page.composing;

function download(text) {
  offerDownload(text, SETTINGS_FILE, 'application/json;charset=utf-8', RELEASE_MS);
  notice(SETTINGS_TEXTS.downloaded);
}

export async function exportSettings() {
  const text = JSON.stringify(settingsEnvelope(page.state, page.prefs), null, 2);
  const adapter = shell();
  if (!adapter) {
    download(text);
    return;
  }
  let answer;
  try {
    answer = await adapter.saveFile(SETTINGS_FILE, text);
  } catch (error) {
    reportWarning('exporting settings: the save dialog; downloading instead', error);
    download(text);
    return;
  }
  notice(answer === false ? SETTINGS_TEXTS.cancelled : SETTINGS_TEXTS.saved(savedName(answer, SETTINGS_FILE) || SETTINGS_FILE));
}

function apply({ article, prefs }) {
  // The open article stays the same record; only its settings change.
  const open = page.state;
  for (const key of Object.keys(open)) if (!Object.hasOwn(article, key)) delete open[key];
  Object.assign(open, article);
  page.prefs = prefs;
  loadReviewSettings(page, persistence.editorialProblem);
  applyPrefs();
  renderProfileControls();
  renderIgnoredRules();
  byId("ignoredTerms").value = open.ignoredTerms.join(', ');
  byId("personalWords").value = open.personalWords.join(', ');
  setView(prefs.review === 'write' ? 'write' : 'review');
  persistence.editorialChanged();
  runAnalysis();
  persistence.schedulePrefs();
  notice(SETTINGS_TEXTS.imported);
}

export async function importSettingsFile(file) {
  if (!file || stopped()) return;
  const epoch = persistence.epoch();
  let text;
  try {
    text = await readText(file);
  } catch (error) {
    reportError('importing settings: reading the file', error);
    notice(SETTINGS_TEXTS.readFailed);
    return;
  }
  if (stopped() || persistence.epoch() !== epoch) return;
  let candidate;
  try {
    candidate = settingsCandidate(parseWellFormedJson(text), page.state, page.prefs);
  } catch (error) {
    reportError('importing settings: the file was refused', error);
    notice(SETTINGS_TEXTS.refused);
    return;
  }
  apply(candidate);
}
