// The settings file "quorvel-settings.json": the stored preferences with the
// open article's review settings and word lists, written for another device
// and imported there into the open article. Pure over plain records.

import { edClone, edValidateArticle } from '../../article/editorial.js';
import { presentationPrefs, reviewSettingsOf, sanitizeOverrides, sanitizePrefs } from '../common/preferences.js';
import { isPlainRecord, ownValue } from '../common/safe-copy.js';

export const SETTINGS_FILE = 'quorvel-settings.json';
export const SETTINGS_APP = 'quorvel';
export const SETTINGS_REFUSED = 'That settings file could not be imported — nothing changed.';

export function settingsEnvelope(article, prefs) {
  const envelope = { app: SETTINGS_APP, version: 2, prefs: presentationPrefs(prefs) };
  if (article.reviewSettings !== undefined) envelope.reviewSettings = edClone(article.reviewSettings);
  envelope.ruleOverrides = edClone(article.ruleOverrides || {});
  envelope.ignoredTerms = edClone(article.ignoredTerms || []);
  envelope.personalWords = edClone(article.personalWords || []);
  envelope.ignoredRuleIds = edClone(article.ignoredRuleIds || []);
  return envelope;
}

const isTextList = (value) => Array.isArray(value) && value.every((item) => typeof item === 'string');

function textList(file, key, absent) {
  if (!Object.hasOwn(file, key)) return absent;
  const value = file[key];
  if (!isTextList(value)) throw new Error(SETTINGS_REFUSED);
  return [...value];
}

// The open article and the preferences as a parsed settings file would make
// them; throws SETTINGS_REFUSED and leaves both untouched when it cannot.
export function settingsCandidate(file, article, prefs) {
  if (!isPlainRecord(file) || ownValue(file, 'app') !== SETTINGS_APP || !ownValue(file, 'prefs')) {
    throw new Error(SETTINGS_REFUSED);
  }
  const candidate = edClone(article);
  // Importing never starts or ends a private session.
  const nextPrefs = { ...sanitizePrefs(file.prefs, prefs), privateSession: prefs.privateSession };
  candidate.ruleOverrides = sanitizeOverrides(ownValue(file, 'ruleOverrides'));
  candidate.ignoredTerms = textList(file, 'ignoredTerms', []);
  candidate.personalWords = textList(file, 'personalWords', []);
  candidate.ignoredRuleIds = [...new Set(textList(file, 'ignoredRuleIds', candidate.ignoredRuleIds))];
  candidate.reviewSettings = Object.hasOwn(file, 'reviewSettings')
    ? edClone(file.reviewSettings)
    : reviewSettingsOf(nextPrefs);
  try {
    edValidateArticle(candidate);
  } catch (error) {
    // The writer is told the file was refused; the reason goes with it.
    throw new Error(SETTINGS_REFUSED, { cause: error });
  }
  return { article: candidate, prefs: nextPrefs };
}
