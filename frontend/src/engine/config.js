// Writing profiles: the two presets, merging an article's customisation over
// them, and the long-sentence marks that the thresholds decide.
import { CONFIG_SCHEMA_VERSION } from './version.js';
// The rules with their settings, presets, modules and the page's labels, and
// the two profiles; the native validator reads the same file when it is built.
import PROFILE_DATA from './profiles.json' with { type: 'json' };

export function deepFreeze(value) {
  if (value && typeof value === 'object') {
    for (const key of Object.keys(value)) deepFreeze(value[key]);
    Object.freeze(value);
  }
  return value;
}

deepFreeze(PROFILE_DATA);
const RULES = PROFILE_DATA.rules;

// The style rules' entries and ids, in the order the pass runs them.
export const RULE_ENTRIES = RULES;
export const RULE_IDS = Object.freeze(RULES.map((rule) => rule.id));

// Ids stored by earlier versions; all of them read as the clear profile.
export const LEGACY_IDS = Object.freeze(['social', 'message', 'email', 'research', 'default']);

// Overrides of these keys never make a configuration "customized".
export const NON_PRESET_KEYS = Object.freeze(['readingWpm', 'excludeQuotes']);

// Keys that could reach an object's prototype; overrides come from article
// files and are not trusted.
const UNSAFE_KEYS = new Set(['__proto__', 'constructor', 'prototype']);

const settingKind = (ruleId) => {
  const rule = RULES.find((entry) => entry.id === ruleId);
  return rule ? PROFILE_DATA.settingKinds[rule.settings] : null;
};

// Whether a stored setting is one the rule takes (hedge also takes "note"
// and "off").
export function ruleSettingAllowed(ruleId, setting) {
  const kind = settingKind(ruleId);
  return kind !== null && kind.accepts.includes(setting);
}

// Whether a setting turns the rule on.
export function ruleSettingOn(ruleId, setting) {
  const kind = settingKind(ruleId);
  return kind !== null && kind.on.includes(setting);
}

// Whether an article's legacy rule switch holds a value of its kind (the
// switches take true or false, hedge "note" or "off").
export function legacyOverrideAllowed(ruleId, setting) {
  const kind = settingKind(ruleId);
  return kind !== null && kind.legacyOverrides.includes(setting);
}

function presetOf(id) {
  const p = PROFILE_DATA.profiles[id];
  return {
    id, label: p.label, targetGrade: p.targetGrade,
    yellowWords: p.yellowWords, redWords: p.redWords, yellowGrade: p.yellowGrade, redGrade: p.redGrade,
    minGradeWords: p.minGradeWords, paragraphWords: p.paragraphWords,
    rules: Object.fromEntries(RULES.map((rule) => [rule.id, rule.preset])),
    excludeQuotes: p.excludeQuotes, readingWpm: p.readingWpm, schemaVersion: CONFIG_SCHEMA_VERSION,
  };
}

export const MODES = deepFreeze({ clear: presetOf('clear'), essay: presetOf('essay') });

export function getMode(id) {
  if (id === 'essay' || id === 'essays') return MODES.essay;
  return MODES.clear;
}

function isPlainObject(value) {
  if (value === null || typeof value !== 'object' || Array.isArray(value)) return false;
  // Any realm's Object.prototype (requests may come from another context), or none.
  const proto = Object.getPrototypeOf(value);
  return proto === null || Object.getPrototypeOf(proto) === null;
}

function safeEntries(record) {
  return isPlainObject(record)
    ? Object.keys(record).filter((key) => !UNSAFE_KEYS.has(key)).map((key) => [key, record[key]])
    : [];
}

const isFiniteNumber = (value) => typeof value === 'number' && Number.isFinite(value);

export function validateConfig(config) {
  const errors = [];
  for (const key of ['yellowWords', 'redWords', 'yellowGrade', 'redGrade', 'minGradeWords']) {
    if (!isFiniteNumber(config[key])) errors.push(`${key} must be finite`);
  }
  if (config.redWords < config.yellowWords) errors.push('redWords must be >= yellowWords');
  if (config.redGrade < config.yellowGrade) errors.push('redGrade must be >= yellowGrade');
  if (config.readingWpm !== undefined) {
    const wpm = config.readingWpm;
    // A stored NaN or text must fail like an out-of-range speed, not slip through.
    if (!isFiniteNumber(wpm) || wpm < 100 || wpm > 400) errors.push('readingWpm 100–400');
  }
  return errors;
}

export function applyOverrides(modeId, overrides) {
  const preset = getMode(modeId);
  const topLevel = {};
  const flatRules = {};
  for (const [key, value] of safeEntries(overrides)) {
    if (key === 'rules' || value === undefined || value === null) continue;
    if (RULE_IDS.includes(key)) flatRules[key] = value;
    else topLevel[key] = value;
  }
  const nestedRules = {};
  for (const [key, value] of safeEntries(overrides && overrides.rules)) {
    if (value !== undefined && value !== null) nestedRules[key] = value;
  }

  const config = { ...preset, ...topLevel, rules: { ...preset.rules, ...flatRules, ...nestedRules } };
  config.id = preset.id;

  const errors = validateConfig(config);
  if (errors.length) throw new Error(`Invalid config: ${errors.join('; ')}`);

  const rulesChanged = Object.keys(config.rules).some((key) => config.rules[key] !== preset.rules[key]);
  const fieldsChanged = Object.keys(topLevel)
    .some((key) => !NON_PRESET_KEYS.includes(key) && topLevel[key] !== preset[key]);
  config.customized = rulesChanged || fieldsChanged;
  return config;
}

// Long-sentence mark of one sentence; the first rule that applies decides.
export function sentenceMark(wordCount, sentenceAri, config) {
  const graded = wordCount >= config.minGradeWords && isFiniteNumber(sentenceAri);
  if (wordCount >= config.redWords) return 'red';
  if (graded && sentenceAri >= config.redGrade) return 'red';
  if (wordCount >= config.yellowWords) return 'yellow';
  if (graded && sentenceAri >= config.yellowGrade) return 'yellow';
  return null;
}
