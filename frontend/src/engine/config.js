// Writing profiles: the two presets, merging an article's customisation over
// them, and the long-sentence marks that the thresholds decide.
import { CONFIG_SCHEMA_VERSION } from './version.js';

export const RULE_IDS = Object.freeze([
  'passive', 'adverb', 'intensifier', 'wordiness', 'filler', 'simpler', 'repeated', 'todo', 'hedge',
]);

// Ids stored by earlier versions; all of them read as the clear profile.
export const LEGACY_IDS = Object.freeze(['social', 'message', 'email', 'research', 'default']);

// Overrides of these keys never make a configuration "customized".
export const NON_PRESET_KEYS = Object.freeze(['readingWpm', 'excludeQuotes']);

// Keys that could reach an object's prototype; overrides come from article
// files and are not trusted.
const UNSAFE_KEYS = new Set(['__proto__', 'constructor', 'prototype']);

const PRESET_RULES = {
  passive: true, adverb: true, intensifier: true, wordiness: true, hedge: 'note',
  filler: true, simpler: true, repeated: true, todo: true,
};

function deepFreeze(value) {
  if (value && typeof value === 'object') {
    for (const key of Object.keys(value)) deepFreeze(value[key]);
    Object.freeze(value);
  }
  return value;
}

export const MODES = deepFreeze({
  clear: {
    id: 'clear', label: 'Clear', targetGrade: 8,
    yellowWords: 25, redWords: 40, yellowGrade: 12, redGrade: 16, minGradeWords: 14,
    paragraphWords: 120, rules: { ...PRESET_RULES }, excludeQuotes: true, readingWpm: 200,
    schemaVersion: CONFIG_SCHEMA_VERSION,
  },
  essay: {
    id: 'essay', label: 'Essay', targetGrade: 12,
    yellowWords: 35, redWords: 55, yellowGrade: 14, redGrade: 18, minGradeWords: 14,
    paragraphWords: 180, rules: { ...PRESET_RULES }, excludeQuotes: true, readingWpm: 200,
    schemaVersion: CONFIG_SCHEMA_VERSION,
  },
});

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
