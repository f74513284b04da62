// What the Settings controls decide, apart from the page: word lists,
// threshold checks, what the rule selects show, the customisation note and
// the suggestions learnt from a sample.

import { RULE_ENTRIES } from '../../engine/config.js';
import { PROFILE_RANGES } from '../common/preferences.js';

export const WORD_LIST_LIMIT = 300;
// The rule switches in display order: rule key and label. Hedge has a
// control of its own after them.
export const RULE_LABELS = Object.freeze(RULE_ENTRIES.filter((rule) => rule.settings === 'switch')
  .map((rule) => Object.freeze([rule.id, rule.labels.switch])));
export const ORDER_MESSAGE = 'Thresholds must stay in order (long ≤ very long; high ≤ very high).';

// Words split at commas, trimmed, without repeats ignoring case; a distinct
// word past the limit stops the walk and marks the list truncated.
export function parseWordList(raw, limit = WORD_LIST_LIMIT) {
  const words = [];
  const seen = new Set();
  let truncated = false;
  for (const piece of String(raw).split(',')) {
    const word = piece.trim();
    if (!word || seen.has(word.toLowerCase())) continue;
    if (words.length >= limit) {
      truncated = true;
      break;
    }
    seen.add(word.toLowerCase());
    words.push(word);
  }
  return { words, truncated };
}

// Why a threshold value cannot be stored, or null. `config` is the active
// profile's configuration; an empty field counts as 0.
export function thresholdProblem(key, raw, config) {
  const value = raw === '' ? 0 : Number(raw);
  const [low, high] = PROFILE_RANGES[key];
  const rangeMessage = `Enter a value between ${low} and ${high}.`;
  if (!Number.isFinite(value) || value < low || value > high) return { message: rangeMessage, value };
  const broken = (key === 'yellowWords' && value > config.redWords)
    || (key === 'redWords' && value < config.yellowWords)
    || (key === 'yellowGrade' && value > config.redGrade)
    || (key === 'redGrade' && value < config.yellowGrade);
  return broken ? { message: ORDER_MESSAGE, value } : { message: null, value };
}

// What a rule's select shows for its stored setting.
export function ruleSelectValue(setting) {
  if (setting === false || setting === 'off') return 'off';
  return setting === 'strict' ? 'strict' : 'normal';
}

// The hedge select shows what the engine does with the setting: the engine
// runs hedges strictly for "strict", as notes for "note", and not otherwise.
export function hedgeSelectValue(setting) {
  if (setting === 'strict') return 'strict';
  return setting === 'note' ? 'note' : 'off';
}

export function customNoteText(entry) {
  const n = entry && typeof entry === 'object' ? Object.keys(entry).length : 0;
  return n === 0 ? '' : `Customized (${n} override${n > 1 ? 's' : ''}).`;
}

const COMMON_WORDS = new Set(('that this with from have were your about there their which would could should '
  + 'these those will into when what they them then than been also very just some more most such each over '
  + 'under after before because while where').split(' '));
const MAX_CANDIDATES = 12;

// Repeated words and the average sentence length of a sample; null when the
// sample gives nothing useful.
export function learnFromSample(sample) {
  const text = String(sample).trim();
  if (!text) return null;
  const counts = new Map();
  for (const [word] of text.toLowerCase().matchAll(/[a-z]{4,}/g)) {
    if (!COMMON_WORDS.has(word)) counts.set(word, (counts.get(word) || 0) + 1);
  }
  // A stable sort keeps first occurrence among equal counts.
  const candidates = [...counts].filter(([, n]) => n >= 2).sort((a, b) => b[1] - a[1])
    .slice(0, MAX_CANDIDATES).map(([word]) => word);
  const runs = (text.match(/[a-z]+/g) || []).length;
  const sentences = text.split(/[.!?]+/).filter((piece) => piece.length > 0).length;
  const average = runs > 0 && sentences > 0 ? Math.round(runs / sentences) : null;
  if (candidates.length === 0 && average === null) return null;
  return { candidates, average };
}

// My-voice words after applying the candidates: exact repeats dropped.
export function mergeVoiceWords(current, candidates) {
  return [...new Set([...current, ...candidates])].slice(0, WORD_LIST_LIMIT);
}
