// The Appearance and Review controls of the Settings dialog, the Export
// section's "Include headline" and the Library section's Autosave switch.
// Presentation preferences are saved with the preferences; the review
// settings and word lists belong to the open article.

import { byId } from '../common/dom.js';
import { page } from '../common/page-state.js';
import { deskHasUnsaved } from '../common/desk-state.js';
import { syncScroll } from '../backdrop/backdrop.js';
import { persistence } from '../persist/page-persistence.js';
import { DIALECTS, PROFILE_RANGES } from '../common/preferences.js';
import { activeProfileConfig, captureReviewSettings } from '../persist/review-settings.js';
import { runAnalysis, scheduleAnalysis } from '../review/analysis.js';
import { renderReading } from '../views/views.js';
import {
  RULE_LABELS, WORD_LIST_LIMIT, customNoteText, hedgeSelectValue, learnFromSample, mergeVoiceWords,
  parseWordList, ruleSelectValue, thresholdProblem,
} from './settings-logic.js';

const THRESHOLD_KEYS = Object.keys(PROFILE_RANGES);
// The Settings status line's text while there is nothing to report.
const SETTINGS_RESTING_TEXT = 'Changes save automatically on this device.';
const capture = () => captureReviewSettings(page, persistence.editorialProblem, persistence.editorialChanged);
const prefs = () => page.prefs;

export function applyPrefs() {
  const p = prefs();
  byId("optSpelling").checked = p.spelling !== false;
  byId("optGrammar").checked = p.grammar !== false;
  byId("proofreadingDialect").value = p.proofreadingDialect;
  document.body.dataset.theme = p.theme;
  document.body.dataset.font = p.fontFamily || 'serif';
  const root = document.documentElement.style;
  root.setProperty('--ed-font', `${p.fontSize}px`);
  root.setProperty('--ed-lh', String(p.lineHeight || 1.8));
  byId("fontVal").textContent = `${p.fontSize}px`;
  byId("fontSize").value = String(p.fontSize);
  byId("fontFamily").value = p.fontFamily || 'serif';
  byId("lineHeight").value = String(p.lineHeight || 1.8);
  byId("wpm").value = String(p.wpm);
  byId("optQuotes").checked = p.includeQuotes === true;
  byId("optHeader").checked = p.exportHeadline !== false;
  byId("optPrivate").checked = p.privateSession === true;
  byId("optAutoSave").checked = p.autosave !== false;
  byId("themeSel").value = p.theme;
  syncScroll();
}

function profileEntry() {
  const key = prefs().activeProfile === 'essay' ? 'essay' : 'clear';
  const profiles = prefs().profiles;
  return profiles && typeof profiles === 'object' ? profiles[key] : undefined;
}

export function updateCustomNote() {
  byId("customNote").textContent = customNoteText(profileEntry());
}

function select(label, options, value, onChange) {
  const el = document.createElement('select');
  el.setAttribute('aria-label', label);
  for (const [optionValue, text] of options) {
    const option = document.createElement('option');
    option.value = optionValue;
    option.textContent = text;
    el.append(option);
  }
  el.value = value;
  el.addEventListener('change', () => onChange(el.value));
  return el;
}

function storeRule(rule, value) {
  const rules = { ...activeProfileConfig(prefs()).rules, [rule]: value };
  persistProfileField('rules', rules);
  updateCustomNote();
}

export function buildRuleToggles() {
  const box = byId("ruleToggles");
  box.replaceChildren();
  const { rules } = activeProfileConfig(prefs());
  const levels = [['off', 'Off'], ['normal', 'Normal'], ['strict', 'Strict']];
  for (const [rule, text] of RULE_LABELS) {
    if (!Object.hasOwn(rules, rule)) continue;
    const row = document.createElement('div');
    row.className = 'prow';
    const label = document.createElement('label');
    label.textContent = text;
    const control = select(text, levels, ruleSelectValue(rules[rule]), (v) => storeRule(rule, v === 'off' ? false : v));
    row.append(label, control);
    box.append(row);
  }
  const hedgeLabel = document.createElement('label');
  hedgeLabel.textContent = 'Hedges';
  const hedge = select('Hedge handling', [['off', 'Off'], ['note', 'Normal'], ['strict', 'Strict']],
    hedgeSelectValue(rules.hedge), (v) => storeRule('hedge', v));
  hedgeLabel.append(hedge);
  box.append(hedgeLabel);
}

export function renderProfileControls() {
  byId("profileSel").value = prefs().activeProfile === 'essay' ? 'essay' : 'clear';
  const config = activeProfileConfig(prefs());
  for (const key of THRESHOLD_KEYS) document.getElementById(key).value = String(config[key]);
  buildRuleToggles();
}

export function persistProfileField(key, value) {
  const p = prefs();
  const profile = p.activeProfile === 'essay' ? 'essay' : 'clear';
  if (!p.profiles || typeof p.profiles !== 'object' || Array.isArray(p.profiles)) p.profiles = {};
  if (!p.profiles[profile] || typeof p.profiles[profile] !== 'object') p.profiles[profile] = {};
  p.profiles[profile][key] = value;
  capture();
  runAnalysis();
  persistence.scheduleSave();
}

function onAppearance(apply) {
  return (event) => {
    apply(event.target.value);
    applyPrefs();
    persistence.schedulePrefs();
  };
}

// The refusal on the Settings status line, until its field changes again.
let refusal = null;

function onThreshold(key) {
  const field = document.getElementById(key);
  field.addEventListener('change', () => {
    const { message, value } = thresholdProblem(key, field.value.trim(), activeProfileConfig(prefs()));
    if (message) {
      renderProfileControls();
      refusal = { key, message };
      persistence.preferenceStatus(message, true);
      return;
    }
    if (refusal && refusal.key === key) {
      if (byId("preferencesStatus").textContent === refusal.message) persistence.preferenceStatus(SETTINGS_RESTING_TEXT, false);
      refusal = null;
    }
    persistProfileField(key, value);
    renderProfileControls();
    updateCustomNote();
  });
}

// Typing into a word list is refused while the workspace is busy or the
// article's material is invalid; the field keeps its text.
function wordListRefused() {
  return page.transitioning || page.closePending || page.composing || Boolean(persistence.editorialProblem(page.state));
}

const WORD_LISTS = [
  ['ignoredTerms', 'ignored terms'],
  ['personalWords', 'voice words'],
];

function wireWordList(key, label) {
  const field = document.getElementById(key);
  const take = () => {
    const parsed = parseWordList(field.value, WORD_LIST_LIMIT);
    page.state[key] = parsed.words;
    persistence.editorialChanged();
    return parsed;
  };
  field.addEventListener('input', () => {
    if (wordListRefused()) return;
    take();
    scheduleAnalysis();
  });
  field.addEventListener('change', () => {
    if (wordListRefused()) return;
    const parsed = take();
    field.value = parsed.words.join(', ');
    if (parsed.truncated) persistence.preferenceStatus(`Kept the first ${WORD_LIST_LIMIT} ${label} for this article.`, false);
    runAnalysis();
  });
}

function checkRow(text, checked) {
  const label = document.createElement('label');
  label.className = 'check';
  const box = document.createElement('input');
  box.type = 'checkbox';
  box.checked = checked;
  label.append(box, document.createTextNode(text));
  return { label, box };
}

function suggestFromSample() {
  const area = byId("learnSuggestions");
  area.replaceChildren();
  const learnt = learnFromSample(byId("learnSample").value);
  const line = (text) => {
    const p = document.createElement('p');
    p.textContent = text;
    area.append(p);
  };
  if (!learnt) {
    line('Add a longer sample to get useful suggestions.');
    return;
  }
  line('Review these local suggestions before applying:');
  const words = checkRow(` Add repeated sample words to My voice words: ${learnt.candidates.join(', ')}`, true);
  area.append(words.label);
  const average = learnt.average === null ? null
    : checkRow(` Set yellow sentence threshold near sample average (${learnt.average} words)`, false);
  if (average) area.append(average.label);
  const apply = document.createElement('button');
  apply.type = 'button';
  apply.className = 'settings-secondary';
  apply.textContent = 'Apply selected suggestions';
  apply.addEventListener('click', () => {
    // The same guards as typing into the word list.
    if (wordListRefused()) return;
    const takeWords = words.box.checked;
    const takeAverage = Boolean(average && average.box.checked);
    if (takeWords) {
      page.state.personalWords = mergeVoiceWords(page.state.personalWords, learnt.candidates);
      persistence.editorialChanged();
    }
    if (takeAverage) {
      const config = activeProfileConfig(prefs());
      persistProfileField('yellowWords', Math.min(Math.min(Math.max(learnt.average, 10), 100), config.redWords));
      renderProfileControls();
    }
    byId("personalWords").value = page.state.personalWords.join(', ');
    area.replaceChildren();
    line('Selected sample suggestions applied.');
    updateCustomNote();
    if (takeWords && !takeAverage) runAnalysis();
  });
  area.append(apply);
}

function onReviewCheck(id, key) {
  byId(id).addEventListener('change', (event) => {
    prefs()[key] = event.target.checked;
    capture();
    runAnalysis();
    persistence.schedulePrefs();
  });
}

export function wireSettingsControls() {
  byId("themeSel").addEventListener('change', onAppearance((v) => { prefs().theme = v; }));
  byId("fontSize").addEventListener('input', onAppearance((v) => {
    const n = Number.parseInt(v, 10);
    prefs().fontSize = Number.isNaN(n) ? 16 : n;
  }));
  byId("fontFamily").addEventListener('change', onAppearance((v) => { prefs().fontFamily = v || 'serif'; }));
  byId("lineHeight").addEventListener('change', (event) => {
    const value = Number(event.target.value);
    if (value >= 1.2 && value <= 2.5) {
      prefs().lineHeight = value;
      applyPrefs();
      persistence.schedulePrefs();
    } else {
      event.target.value = String(prefs().lineHeight || 1.8);
    }
  });
  onReviewCheck("optSpelling", 'spelling');
  onReviewCheck("optGrammar", 'grammar');
  onReviewCheck("optQuotes", 'includeQuotes');
  byId("proofreadingDialect").addEventListener('change', (event) => {
    if (!DIALECTS.includes(event.target.value)) return;
    prefs().proofreadingDialect = event.target.value;
    capture();
    runAnalysis();
    persistence.schedulePrefs();
  });
  byId("profileSel").addEventListener('change', (event) => {
    const profile = event.target.value === 'essay' ? 'essay' : 'clear';
    prefs().activeProfile = profile;
    page.state.modeId = profile;
    capture();
    renderProfileControls();
    updateCustomNote();
    runAnalysis();
  });
  byId("wpm").addEventListener('change', (event) => {
    const n = Number.parseInt(event.target.value, 10);
    if (n >= 100 && n <= 400) {
      prefs().wpm = n;
      runAnalysis();
      persistence.schedulePrefs();
    } else {
      event.target.value = String(prefs().wpm);
    }
  });
  byId("optAutoSave").addEventListener('change', (event) => persistence.setAutosave(event.target.checked));
  for (const key of THRESHOLD_KEYS) onThreshold(key);
  byId("btnResetMode").addEventListener('click', () => {
    const profile = prefs().activeProfile === 'essay' ? 'essay' : 'clear';
    if (prefs().profiles && typeof prefs().profiles === 'object') delete prefs().profiles[profile];
    capture();
    renderProfileControls();
    updateCustomNote();
    runAnalysis();
  });
  for (const [key, label] of WORD_LISTS) wireWordList(key, label);
  byId("btnLearnSample").addEventListener('click', suggestFromSample);
}

// The export's "Include headline".
export function onExportHeadline(event) {
  prefs().exportHeadline = event.target.checked;
  if (page.previewOpen) renderReading(byId("readingPreview"));
  persistence.schedulePrefs();
}

export function saveWorkingCopyNow() {
  persistence.saveWorkingCopy({ deskUnsaved: deskHasUnsaved() });
}
