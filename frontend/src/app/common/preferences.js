// The page's preferences: defaults, the stored form, and sanitising of
// everything read from storage or files. Pure functions over plain records;
// nothing here touches the page.

import { RULE_ENTRIES, legacyOverrideAllowed, ruleSettingAllowed } from '../../engine/config.js';
import { PROFILE_PRESETS, isArticleId } from '../../article/editorial-records.js';
import {
  REVIEW_SETTINGS, REVIEW_SETTING_KEYS, THRESHOLD_RANGES, reviewDefaults, settingChoices, settingValueValid,
} from '../../article/review-settings.js';
import { safeCopy, isPlainRecord, ownValue } from './safe-copy.js';

export const reviewSettingKeys = REVIEW_SETTING_KEYS;
// The default profile.
export const SINGLE_MODE = 'clear';
export const DIALECTS = settingChoices('proofreadingDialect');
// The rules with an on, normal and strict switch, then the rest (hedge), as
// Settings lists them; stored rule maps keep this order.
export const KNOWN_RULES = Object.freeze(RULE_ENTRIES.filter((rule) => rule.settings === 'switch').map((rule) => rule.id));
export const RULE_KEYS = Object.freeze([
  ...KNOWN_RULES, ...RULE_ENTRIES.filter((rule) => rule.settings !== 'switch').map((rule) => rule.id),
]);
export const PROFILE_RANGES = THRESHOLD_RANGES;
export const MAX_POSITIONS = 1000;
const POSITION_CAP = 100000000;
const POSITION_NUMBERS = ['start', 'end', 'scroll', 'page', 'anchor', 'reviewFrom'];

// An empty workspace memory; positions keep the order of first addition.
export function emptyWorkspace() {
  return { activeId: '', positions: new Map() };
}

export function defaultPrefs() {
  return {
    theme: 'system',
    fontSize: 16,
    fontFamily: 'serif',
    lineHeight: 1.8,
    wpm: 200,
    review: 'write',
    privateSession: false,
    autosave: true,
    exportHeadline: true,
    workspace: emptyWorkspace(),
    ...reviewDefaults(),
  };
}

const isFiniteNumber = (v) => typeof v === 'number' && Number.isFinite(v);
const within = (v, low, high) => isFiniteNumber(v) && v >= low && v <= high;
const oneOf = (...allowed) => (v) => allowed.includes(v);
const isBoolean = (v) => typeof v === 'boolean';

// Plain keys and their rules; activeProfile, profiles and workspace have
// rules of their own below. The review switches and choices come from their
// data entries.
const PLAIN_RULES = {
  theme: oneOf('system', 'light', 'dark'),
  fontSize: (v) => within(v, 13, 24),
  fontFamily: oneOf('system', 'serif', 'mono'),
  lineHeight: (v) => within(v, 1.2, 2.5),
  wpm: (v) => within(v, 100, 400),
  review: oneOf('write', 'review'),
  privateSession: isBoolean,
  autosave: isBoolean,
  exportHeadline: isBoolean,
  ...Object.fromEntries(REVIEW_SETTINGS.filter((entry) => entry.kind === 'flag' || entry.kind === 'choice')
    .map((entry) => [entry.key, (v) => settingValueValid(entry, v)])),
};

function sanitizeRules(rules) {
  const kept = {};
  for (const rule of RULE_KEYS) {
    const value = ownValue(rules, rule);
    if (ruleSettingAllowed(rule, value)) kept[rule] = value;
  }
  return kept;
}

// Drops the thresholds that break the order rule as the article check
// applies it, the preset filling a value the entry leaves out; a lone value
// out of order with the preset would otherwise block every save.
function dropOutOfOrder(entry, preset, low, high) {
  const has = (key) => Object.hasOwn(entry, key);
  const lowValue = has(low) ? entry[low] : preset[low];
  const highValue = has(high) ? entry[high] : preset[high];
  if (lowValue <= highValue) return;
  delete entry[low];
  delete entry[high];
}

export function sanitizeProfileEntry(key, value) {
  const entry = safeCopy(value);
  for (const [name, [low, high]] of Object.entries(PROFILE_RANGES)) {
    if (Object.hasOwn(entry, name) && !within(entry[name], low, high)) delete entry[name];
  }
  if (Object.hasOwn(entry, 'rules')) {
    if (isPlainRecord(entry.rules)) entry.rules = sanitizeRules(entry.rules);
    else delete entry.rules;
  }
  dropOutOfOrder(entry, PROFILE_PRESETS[key], 'yellowWords', 'redWords');
  dropOutOfOrder(entry, PROFILE_PRESETS[key], 'yellowGrade', 'redGrade');
  return entry;
}

export function sanitizeProfiles(value) {
  if (!isPlainRecord(value)) return {};
  const profiles = safeCopy(value);
  for (const key of ['clear', 'essay']) {
    if (!Object.hasOwn(profiles, key)) continue;
    if (isPlainRecord(profiles[key])) profiles[key] = sanitizeProfileEntry(key, profiles[key]);
    else delete profiles[key];
  }
  return profiles;
}

function positionEntries(positions) {
  if (positions instanceof Map) return [...positions.entries()];
  if (!isPlainRecord(positions)) return [];
  return Object.keys(positions).map((key) => [key, positions[key]]);
}

export function sanitizePosition(value) {
  const entry = {};
  for (const key of POSITION_NUMBERS) {
    const n = ownValue(value, key);
    if (isFiniteNumber(n) && n >= 0) entry[key] = Math.min(n, POSITION_CAP);
  }
  entry.reading = ownValue(value, 'reading') === true;
  entry.review = ownValue(value, 'review') === 'review' ? 'review' : 'write';
  const reviewer = ownValue(value, 'reviewer');
  entry.reviewer = reviewer === 'structure' || reviewer === 'proofread' ? reviewer : 'clarity';
  return entry;
}

export function sanitizeWorkspace(value) {
  const result = emptyWorkspace();
  if (!isPlainRecord(value)) return result;
  const activeId = ownValue(value, 'activeId');
  if (isArticleId(activeId)) result.activeId = activeId;
  for (const [id, position] of positionEntries(ownValue(value, 'positions')).slice(-MAX_POSITIONS)) {
    if (!isArticleId(id) || !isPlainRecord(position)) continue;
    result.positions.set(id, sanitizePosition(position));
  }
  return result;
}

export function sanitizeOverrides(value) {
  const result = {};
  if (!isPlainRecord(value)) return result;
  for (const rule of RULE_KEYS) {
    const setting = ownValue(value, rule);
    if (legacyOverrideAllowed(rule, setting)) result[rule] = setting;
  }
  return result;
}

// The current preferences overlaid with the valid keys of an untrusted value.
export function sanitizePrefs(value, current) {
  const kept = {};
  if (isPlainRecord(value)) {
    for (const [key, valid] of Object.entries(PLAIN_RULES)) {
      if (Object.hasOwn(value, key) && valid(value[key])) kept[key] = value[key];
    }
    if (Object.hasOwn(value, 'profiles')) kept.profiles = sanitizeProfiles(value.profiles);
  } else {
    kept.profiles = {};
  }
  kept.activeProfile = ownValue(value, 'activeProfile') === 'essay' ? 'essay' : 'clear';
  kept.workspace = sanitizeWorkspace(
    isPlainRecord(value) && Object.hasOwn(value, 'workspace') ? value.workspace : current.workspace,
  );
  return { ...current, ...kept };
}

function workspaceJson(workspace) {
  const positions = {};
  const entries = workspace && workspace.positions instanceof Map
    ? workspace.positions.entries()
    : positionEntries(workspace && workspace.positions);
  for (const [id, position] of entries) {
    // defineProperty: an id is never taken for a setter of the object.
    Object.defineProperty(positions, id, { value: position, enumerable: true, writable: true, configurable: true });
  }
  return { activeId: workspace && typeof workspace.activeId === 'string' ? workspace.activeId : '', positions };
}

// The stored form: a deep copy without the six review settings.
export function presentationPrefs(prefs) {
  const stored = {};
  for (const key of Object.keys(prefs)) {
    if (reviewSettingKeys.includes(key)) continue;
    stored[key] = key === 'workspace' ? workspaceJson(prefs.workspace) : prefs[key];
  }
  return JSON.parse(JSON.stringify(stored));
}

// The six review settings of a preferences object, copied.
export function reviewSettingsOf(prefs) {
  const settings = {};
  for (const key of reviewSettingKeys) {
    if (prefs[key] !== undefined) settings[key] = JSON.parse(JSON.stringify(prefs[key]));
  }
  return settings;
}

// A profile id the page knows: "essays" is an older spelling of "essay".
export function normalizeMode(id) {
  if (id === 'clear' || id === 'essay') return id;
  return id === 'essays' ? 'essay' : SINGLE_MODE;
}
