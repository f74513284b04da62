// The `overrides` of an analysis request: the active profile's stored
// customisation, then the article's legacy rule switches, the reading speed
// and the include-quotes setting.
import { ruleSettingAllowed } from '../../engine/config.js';

const UNSAFE_KEYS = new Set(['__proto__', 'constructor', 'prototype']);

const plainObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

function copyEntries(target, source, keep) {
  if (!plainObject(source)) return;
  for (const key of Object.keys(source)) {
    if (!UNSAFE_KEYS.has(key) && keep(key, source[key])) target[key] = source[key];
  }
}

// prefs: the in-memory preferences with the article's review settings.
export function buildOverrides(article, prefs) {
  const overrides = {};
  const profiles = plainObject(prefs.profiles) ? prefs.profiles : {};
  const profileId = prefs.activeProfile || 'clear';
  const profile = Object.hasOwn(profiles, profileId) ? profiles[profileId] : null;
  copyEntries(overrides, profile, () => true);
  // A file's legacy overrides may hold anything; only the nine rule
  // switches with a setting the engine knows reach it.
  copyEntries(overrides, article && article.ruleOverrides,
    (key, value) => ruleSettingAllowed(key, value));
  overrides.readingWpm = prefs.wpm;
  if (prefs.includeQuotes) overrides.excludeQuotes = false;
  return overrides;
}

const list = (value) => (Array.isArray(value) ? value.slice() : []);

export function buildAnalyzeRequest({ text, article, prefs, revision }) {
  return {
    text,
    title: article.title,
    mode: prefs.activeProfile || 'clear',
    overrides: buildOverrides(article, prefs),
    ignoredTerms: list(article.ignoredTerms),
    personalWords: list(article.personalWords),
    ignoredRuleIds: list(article.ignoredRuleIds),
    textRevision: revision,
  };
}

export function buildProofreadRequest({ text, article, prefs }) {
  return {
    text,
    dialect: prefs.proofreadingDialect,
    spelling: !!prefs.spelling,
    grammar: !!prefs.grammar,
    personalWords: list(article.personalWords),
    ignoredTerms: list(article.ignoredTerms),
    ignoredRuleIds: list(article.ignoredRuleIds),
    includeQuotes: !!prefs.includeQuotes,
  };
}
