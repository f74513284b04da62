// The review settings an article keeps (key, kind, default, the choices of
// a choice, the page's refusal) and the profile thresholds with their
// ranges, from the data file that the native check reads when it is built.

import { MODES, deepFreeze } from '../engine/config.js';
import SETTINGS_DATA from './review-settings.json' with { type: 'json' };

deepFreeze(SETTINGS_DATA);

// The entries in record order (the order of the stored list form).
export const REVIEW_SETTINGS = SETTINGS_DATA.settings;
export const REVIEW_SETTING_KEYS = Object.freeze(REVIEW_SETTINGS.map((entry) => entry.key));

// Threshold key -> [low, high], inclusive, in record order.
export const THRESHOLD_RANGES = Object.freeze(Object.fromEntries(
  SETTINGS_DATA.thresholds.map(({ key, low, high }) => [key, Object.freeze([low, high])]),
));

// The texts a choice setting accepts, in the order the page offers them.
export function settingChoices(key) {
  const entry = REVIEW_SETTINGS.find((setting) => setting.key === key);
  return entry && entry.choices ? entry.choices : Object.freeze([]);
}

// Whether a value is one its setting takes; the profiles have checks of
// their own.
export function settingValueValid(entry, value) {
  switch (entry.kind) {
    case 'profile': return typeof value === 'string' && Object.hasOwn(MODES, value);
    case 'choice': return entry.choices.includes(value);
    case 'flag': return typeof value === 'boolean';
    default: return false;
  }
}

// A fresh copy of every setting's default, in record order.
export function reviewDefaults() {
  return Object.fromEntries(REVIEW_SETTINGS.map((entry) => [entry.key, JSON.parse(JSON.stringify(entry.default))]));
}
