// The open article's six review settings, which the page keeps inside the
// preferences object while the article is open, and the active profile's
// effective configuration.

import { MODES } from '../../engine/config.js';
import { normalizeMode, RULE_KEYS } from '../common/preferences.js';
import { isPlainRecord } from '../common/safe-copy.js';
import { reviewDefaults } from '../../article/review-settings.js';

const copy = (value) => JSON.parse(JSON.stringify(value));

// The preset of the active profile overlaid with its customisation, rules
// merged key by key.
export function activeProfileConfig(prefs) {
  const key = prefs.activeProfile === 'essay' ? 'essay' : 'clear';
  const preset = MODES[key];
  const entry = isPlainRecord(prefs.profiles) && isPlainRecord(prefs.profiles[key]) ? prefs.profiles[key] : {};
  const config = { ...copy(preset), ...copy(entry) };
  config.rules = { ...preset.rules, ...(isPlainRecord(entry.rules) ? entry.rules : {}) };
  return config;
}

// Review defaults for an article: its own profile, checks on, American.
function articleDefaults(article) {
  return { ...reviewDefaults(), activeProfile: normalizeMode(article.modeId) };
}

// `fromPrefs`: start-up gives an article without settings the ones the
// stored preferences held.
export function loadReviewSettings(page, problemOf, { fromPrefs = false } = {}) {
  const article = page.state;
  if (problemOf(article)) return;
  let defaults = articleDefaults(article);
  if (fromPrefs && !isPlainRecord(article.reviewSettings)) {
    defaults = {};
    for (const key of Object.keys(articleDefaults(article))) defaults[key] = copy(page.prefs[key]);
  }
  article.reviewSettings = { ...defaults, ...(isPlainRecord(article.reviewSettings) ? article.reviewSettings : {}) };
  for (const [key, value] of Object.entries(article.reviewSettings)) page.prefs[key] = copy(value);
}

export function captureReviewSettings(page, problemOf, editorialChanged) {
  const article = page.state;
  if (problemOf(article)) return;
  const settings = {};
  for (const key of Object.keys(articleDefaults(article))) settings[key] = copy(page.prefs[key]);
  article.reviewSettings = settings;
  article.modeId = page.prefs.activeProfile;
  editorialChanged();
}

// Legacy per-article rule switches folded into the active profile's rules.
export function migrateLegacyRuleOverrides(page, problemOf) {
  const article = page.state;
  const overrides = isPlainRecord(article.ruleOverrides) ? article.ruleOverrides : {};
  if (problemOf(article) || Object.keys(overrides).length === 0) return;
  const key = page.prefs.activeProfile === 'essay' ? 'essay' : 'clear';
  if (!isPlainRecord(page.prefs.profiles)) page.prefs.profiles = {};
  if (!isPlainRecord(page.prefs.profiles[key])) page.prefs.profiles[key] = {};
  const rules = { ...activeProfileConfig(page.prefs).rules };
  for (const rule of RULE_KEYS) {
    if (Object.hasOwn(overrides, rule) && Object.hasOwn(rules, rule)) rules[rule] = overrides[rule];
  }
  page.prefs.profiles[key].rules = rules;
  if (!isPlainRecord(article.reviewSettings)) article.reviewSettings = {};
  article.reviewSettings.profiles = copy(page.prefs.profiles);
}
