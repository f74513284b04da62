// The pass's rules. A rule is a module whose `notes(pass)` returns its notes
// from the shared pass context (pass.js); a style rule's id, settings,
// presets and module are its entry in profiles.json.
import { RULE_ENTRIES } from '../config.js';
import * as STYLE_MODULES from './modules.js';
import * as longSentences from './long-sentences.js';
import * as paragraphLength from './paragraph-length.js';

function moduleOf(entry) {
  const rule = Object.hasOwn(STYLE_MODULES, entry.module) ? STYLE_MODULES[entry.module] : null;
  if (!rule || typeof rule.notes !== 'function') {
    throw new Error(`profiles.json: rule "${entry.id}" names no rule module "${entry.module}"`);
  }
  return rule;
}

// Run in the order of their entries, a module once however many rules it
// serves, and only while the text reads as English.
export const STYLE_RULES = Object.freeze([...new Set(RULE_ENTRIES.map(moduleOf))]);

// Run after them on every text; the language guess already leaves its
// sentences unmarked.
export const LENGTH_RULES = Object.freeze([longSentences, paragraphLength]);
