// The article record and its private working material: defaults, copies and
// validation. Every check stops at the first failure with a sentence the page
// shows as it stands, and never repairs the document.

import { MODES, ruleSettingAllowed } from '../engine/config.js';
import { REVIEW_SETTINGS, REVIEW_SETTING_KEYS, THRESHOLD_RANGES, settingValueValid } from './review-settings.js';

const own = Object.prototype.hasOwnProperty;

// A member that is really there: own key, not undefined (undefined members
// are refused by the safe-value check wherever a whole document is checked).
function member(record, key) {
  return own.call(record, key) ? record[key] : undefined;
}

function present(record, key) {
  return member(record, key) !== undefined;
}

function fail(message) {
  throw new Error(message);
}

export function isObject(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

export function edObject(value, message) {
  if (!isObject(value)) fail(message);
  return value;
}

export function edString(record, key, message) {
  const value = member(record, key);
  if (typeof value !== 'string') fail(message);
  return value;
}

const ARTICLE_ID = /^[A-Za-z0-9-]{1,100}$/;

export function isArticleId(value) {
  return typeof value === 'string' && ARTICLE_ID.test(value);
}

export function edEmpty() {
  return {
    version: 1,
    nextStep: '',
    notes: [],
    cuts: [],
    keeps: [],
    preserves: [],
    checkpoints: [],
    alternative: null,
  };
}

export function edClone(value) {
  // JSON has no text for undefined; the copy of nothing is nothing.
  if (value === undefined) return undefined;
  return JSON.parse(JSON.stringify(value));
}

const UNSAFE_KEYS = new Set(['__proto__', 'constructor', 'prototype']);

export function edSafeJSON(value) {
  const open = new Set();
  const visit = (item) => {
    if (item === null || typeof item === 'string' || typeof item === 'boolean') return;
    if (typeof item === 'number') {
      if (!Number.isFinite(item)) fail('Working copy contains unsupported data.');
      return;
    }
    if (typeof item !== 'object') fail('Working copy contains unsupported data.');
    if (open.has(item)) fail('Working copy contains unsupported data.');
    open.add(item);
    if (Array.isArray(item)) {
      for (let i = 0; i < item.length; i += 1) visit(item[i]);
    } else {
      for (const key of Object.keys(item)) {
        if (UNSAFE_KEYS.has(key)) fail('Working copy contains an unsafe property.');
        visit(item[key]);
      }
    }
    open.delete(item);
  };
  visit(value);
  return true;
}

// The thresholds that a profile's left-out values count as in the order check.
const orderThresholds = ({ yellowWords, redWords, yellowGrade, redGrade }) => (
  { yellowWords, redWords, yellowGrade, redGrade });
export const PROFILE_PRESETS = { clear: orderThresholds(MODES.clear), essay: orderThresholds(MODES.essay) };

const REVIEW_KEYS = new Set(REVIEW_SETTING_KEYS);
// Texts are judged before switches, the profiles last.
const VALUE_SETTINGS = [
  ...REVIEW_SETTINGS.filter((entry) => entry.kind === 'profile' || entry.kind === 'choice'),
  ...REVIEW_SETTINGS.filter((entry) => entry.kind === 'flag'),
];
const PROFILES_KEYS = REVIEW_SETTINGS.filter((entry) => entry.kind === 'profiles').map((entry) => entry.key);

function validateProfile(key, profile) {
  if (key !== 'clear' && key !== 'essay') fail(`Unsupported article profile: ${key}.`);
  edObject(profile, 'Article profile must be an object.');
  for (const name of Object.keys(profile)) {
    const value = profile[name];
    if (name === 'rules') {
      edObject(value, 'Article profile rules must be an object.');
      for (const ruleId of Object.keys(value)) {
        if (!ruleSettingAllowed(ruleId, value[ruleId])) {
          fail(`Invalid article profile rule: ${ruleId}.`);
        }
      }
      continue;
    }
    const range = own.call(THRESHOLD_RANGES, name) ? THRESHOLD_RANGES[name] : null;
    if (!range || typeof value !== 'number' || !Number.isFinite(value)
      || value < range[0] || value > range[1]) {
      fail(`Invalid article profile threshold: ${name}.`);
    }
  }
  const preset = PROFILE_PRESETS[key];
  const effective = (name) => (present(profile, name) ? profile[name] : preset[name]);
  if (effective('yellowWords') > effective('redWords')
    || effective('yellowGrade') > effective('redGrade')) {
    fail('Article profile thresholds are out of order.');
  }
}

export function edValidateReviewSettings(settings) {
  edObject(settings, 'Article review settings must be an object.');
  for (const key of Object.keys(settings)) {
    if (!REVIEW_KEYS.has(key)) fail(`Unsupported article review setting: ${key}.`);
  }
  for (const entry of VALUE_SETTINGS) {
    if (present(settings, entry.key) && !settingValueValid(entry, settings[entry.key])) {
      fail(entry.refusal ?? `Invalid article ${entry.key} setting.`);
    }
  }
  for (const key of PROFILES_KEYS) {
    if (!present(settings, key)) continue;
    const profiles = edObject(settings[key], 'Article profiles must be an object.');
    for (const profileKey of Object.keys(profiles)) validateProfile(profileKey, profiles[profileKey]);
  }
  return true;
}

const REVIEW_LISTS = ['ignoredRuleIds', 'ignoredTerms', 'personalWords', 'dismissedNotes'];

export function edReviewFields(record) {
  for (const key of REVIEW_LISTS) {
    if (!present(record, key)) continue;
    const list = record[key];
    if (!Array.isArray(list) || !list.every((item) => typeof item === 'string')) {
      fail(`Invalid article ${key}.`);
    }
  }
  if (present(record, 'modeId') && typeof record.modeId !== 'string') {
    fail('Writing profile must be text.');
  }
  if (present(record, 'ruleOverrides')) {
    edObject(record.ruleOverrides, 'Article rule overrides must be an object.');
  }
  if (present(record, 'reviewSettings')) edValidateReviewSettings(record.reviewSettings);
  return true;
}

export function edRecord(record, label, ids) {
  edObject(record, `${label} must be an object.`);
  const id = member(record, 'id');
  if (typeof id !== 'string' || id === '' || ids.has(id)) {
    fail(`${label} has a missing or duplicate ID.`);
  }
  ids.add(id);
  edString(record, 'createdAt', `${label} creation time must be text.`);
  edString(record, 'updatedAt', `${label} update time must be text.`);
  return record;
}

export function edValidateAnchor(anchor) {
  edObject(anchor, 'Passage anchor must be an object.');
  const { from, to } = anchor;
  const exactText = member(anchor, 'exactText');
  if (!Number.isInteger(from) || !Number.isInteger(to) || from < 0 || to <= from
    || typeof exactText !== 'string' || exactText.length !== to - from
    || typeof member(anchor, 'detached') !== 'boolean') {
    fail('Invalid passage anchor.');
  }
  if (typeof member(anchor, 'before') !== 'string' || typeof member(anchor, 'after') !== 'string') {
    fail('Anchor context must be text.');
  }
  return true;
}

const CUT_TEXTS = ['text', 'sourceArticleId', 'sourceTitle', 'before', 'after'];
const ALTERNATIVE_TEXTS = ['articleId', 'baseTitle', 'baseBody', 'original', 'replacement'];

const KIND_CHECKS = {
  notes(note) {
    edString(note, 'text', 'Note must be text.');
    if (member(note, 'anchor') !== null) edValidateAnchor(member(note, 'anchor'));
  },
  cuts(cut) {
    for (const key of CUT_TEXTS) edString(cut, key, `Cut ${key} must be text.`);
    const annotations = member(cut, 'annotations');
    if (!Array.isArray(annotations)) fail('Invalid captured cut annotations.');
    for (const annotation of annotations) {
      edObject(annotation, 'Captured cut annotation must be an object.');
      if (annotation.kind !== 'note' && annotation.kind !== 'preserve') {
        fail('Invalid captured annotation type.');
      }
      edString(annotation, 'text', 'Captured annotation must be text.');
    }
  },
  keeps(keep) {
    edString(keep, 'ruleId', 'Kept rule must be text.');
    edValidateAnchor(member(keep, 'anchor'));
  },
  preserves(preserve) {
    edString(preserve, 'reason', 'Preserve reason must be text.');
    edValidateAnchor(member(preserve, 'anchor'));
  },
  checkpoints(checkpoint) {
    edString(checkpoint, 'name', 'Checkpoint name must be text.');
    const snapshot = edObject(member(checkpoint, 'snapshot'), 'Checkpoint snapshot must be an object.');
    edString(snapshot, 'title', 'Checkpoint title must be text.');
    edString(snapshot, 'body', 'Checkpoint body must be text.');
    edReviewFields(snapshot);
    if (!present(snapshot, 'editorial')) fail('Checkpoint editorial material is missing.');
    edValidateState(snapshot.editorial, true);
  },
};

export const RECORD_KINDS = ['notes', 'cuts', 'keeps', 'preserves', 'checkpoints'];

function validateAlternative(alternative, ids) {
  edRecord(alternative, 'Alternative', ids);
  for (const key of ALTERNATIVE_TEXTS) edString(alternative, key, `Alternative ${key} must be text.`);
  const { status, from, to, baseBody, original } = alternative;
  if ((status !== 'draft' && status !== 'applied')
    || !Number.isInteger(from) || !Number.isInteger(to)
    || from < 0 || to <= from || to > baseBody.length
    || baseBody.slice(from, to) !== original) {
    fail('Invalid alternative source selection.');
  }
}

// `inSnapshot` is set for the working material inside a checkpoint snapshot,
// which has its own id space and may hold no history of its own.
export function edValidateState(state, inSnapshot = false) {
  if (state === undefined) return true;
  edObject(state, 'Editorial material must be an object.');
  if (member(state, 'version') !== 1) {
    fail('This editorial data version is not supported. Export the complete working copy before using a newer application.');
  }
  if (inSnapshot && own.call(state, 'checkpoints')) {
    fail('A checkpoint must not contain checkpoint history.');
  }
  if (present(state, 'nextStep')) edString(state, 'nextStep', 'Next step must be text.');
  if (present(state, 'anchorBody')) edString(state, 'anchorBody', 'Anchor source must be text.');
  const ids = new Set();
  for (const kind of RECORD_KINDS) {
    if (!present(state, kind)) continue;
    const list = state[kind];
    if (!Array.isArray(list)) fail(`Invalid editorial ${kind}.`);
    for (const record of list) {
      edRecord(record, kind, ids);
      KIND_CHECKS[kind](record);
    }
  }
  const alternative = member(state, 'alternative');
  if (alternative !== undefined && alternative !== null) validateAlternative(alternative, ids);
  return true;
}

export function edValidate(state) {
  if (state !== undefined) edSafeJSON(state);
  return edValidateState(state, false);
}

export function edValidateArticle(article) {
  edObject(article, 'Article must be an object.');
  edSafeJSON(article);
  if (!isArticleId(member(article, 'id'))) fail('Invalid article ID.');
  edString(article, 'title', 'Article title must be text.');
  edString(article, 'body', 'Article body must be text.');
  edString(article, 'createdAt', 'Article createdAt must be text.');
  edString(article, 'updatedAt', 'Article updatedAt must be text.');
  edReviewFields(article);
  edValidateState(member(article, 'editorial'), false);
  return true;
}

export function edEnsure(article) {
  edObject(article, 'Article must be an object.');
  const existing = member(article, 'editorial');
  edValidate(existing);
  if (existing === undefined) {
    const created = edEmpty();
    created.anchorBody = article.body;
    article.editorial = created;
    return created;
  }
  const defaults = edEmpty();
  for (const key of Object.keys(defaults)) {
    if (!present(existing, key)) existing[key] = defaults[key];
  }
  return existing;
}
