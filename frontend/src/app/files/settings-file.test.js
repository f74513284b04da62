import assert from 'node:assert/strict';
import { test } from 'node:test';
import { freshDoc } from '../persist/articles.js';
import { defaultPrefs } from '../common/preferences.js';
import { SETTINGS_REFUSED, settingsCandidate, settingsEnvelope } from './settings-file.js';

const REVIEW = {
  activeProfile: 'essay', profiles: { essay: { targetGrade: 12 } }, spelling: false, grammar: true,
  proofreadingDialect: 'british', includeQuotes: true,
};

function openArticle() {
  return {
    ...freshDoc('essay', '2026-01-01T00:00:00.000Z'),
    id: 'article-open',
    body: 'Body.',
    ignoredRuleIds: ['passive'],
    ignoredTerms: ['kubectl'],
    personalWords: ['utilize'],
    ruleOverrides: { adverb: false },
    reviewSettings: REVIEW,
  };
}
const openPrefs = () => ({ ...defaultPrefs(), ...REVIEW, theme: 'dark', privateSession: true });

test('the settings envelope holds the stored preferences and the open article\'s settings, keys in order', () => {
  const envelope = settingsEnvelope(openArticle(), openPrefs());
  assert.deepEqual(Object.keys(envelope), ['app', 'version', 'prefs', 'reviewSettings', 'ruleOverrides', 'ignoredTerms', 'personalWords', 'ignoredRuleIds']);
  assert.equal(envelope.app, 'quorvel');
  assert.equal(envelope.version, 2);
  assert.equal(envelope.prefs.theme, 'dark');
  for (const key of Object.keys(REVIEW)) assert.equal(Object.hasOwn(envelope.prefs, key), false, key);
  assert.deepEqual(envelope.reviewSettings, REVIEW);
  const bare = openArticle();
  delete bare.reviewSettings;
  assert.equal(Object.hasOwn(settingsEnvelope(bare, openPrefs()), 'reviewSettings'), false);
});

test('an exported settings file imports back to the same article and preferences', () => {
  const article = openArticle();
  const prefs = openPrefs();
  const file = JSON.parse(JSON.stringify(settingsEnvelope(article, prefs)));
  const { article: candidate, prefs: nextPrefs } = settingsCandidate(file, { ...article, ignoredTerms: [], reviewSettings: undefined }, { ...defaultPrefs(), privateSession: true });
  assert.deepEqual(candidate, article);
  assert.equal(nextPrefs.theme, 'dark');
  assert.equal(nextPrefs.privateSession, true);
});

test('settings files: what each member gives the article, and what is refused', () => {
  const prefsOnly = { app: 'quorvel', prefs: { theme: 'light', privateSession: true } };
  const cases = [
    ['without word lists: both lists empty, ignored rules kept', prefsOnly,
      (a) => [a.ignoredTerms, a.personalWords, a.ignoredRuleIds], [[], [], ['passive']]],
    ['repeated ignored rule ids come once, in first order', { ...prefsOnly, ignoredRuleIds: ['b', 'a', 'b', 'a'] },
      (a) => a.ignoredRuleIds, ['b', 'a']],
    ['legacy overrides are sanitised', { ...prefsOnly, ruleOverrides: { adverb: true, hedge: 'loud', passive: 'x', todo: false } },
      (a) => a.ruleOverrides, { adverb: true, todo: false }],
    ['without review settings they come from the file\'s preferences', { app: 'quorvel', prefs: { theme: 'light', spelling: false } },
      (a) => [a.reviewSettings.activeProfile, a.reviewSettings.spelling, a.reviewSettings.proofreadingDialect], ['clear', false, 'british']],
  ];
  for (const [name, file, pick, expected] of cases) {
    const { article, prefs } = settingsCandidate(file, openArticle(), openPrefs());
    assert.deepEqual(pick(article), expected, name);
    assert.equal(prefs.privateSession, true, name);
  }
  const refused = [
    ['not an object', ['app', 'quorvel']],
    ['another app', { app: 'quorvel-library', prefs: {} }],
    ['prefs missing', { app: 'quorvel' }],
    ['prefs null', { app: 'quorvel', prefs: null }],
    ['prefs false', { app: 'quorvel', prefs: false }],
    ['prefs 0', { app: 'quorvel', prefs: 0 }],
    ['prefs empty text', { app: 'quorvel', prefs: '' }],
    ['a word list that is not texts', { ...prefsOnly, ignoredTerms: ['a', 3] }],
    ['a word list that is not a list', { ...prefsOnly, personalWords: 'a, b' }],
    ['ignored rules that are not texts', { ...prefsOnly, ignoredRuleIds: [null] }],
    ['review settings the article check refuses', { ...prefsOnly, reviewSettings: { ...REVIEW, proofreadingDialect: 'klingon' } }],
    ['review settings with an unknown key', { ...prefsOnly, reviewSettings: { ...REVIEW, extra: 1 } }],
  ];
  for (const [name, file] of refused) {
    const article = openArticle();
    assert.throws(() => settingsCandidate(file, article, openPrefs()), { message: SETTINGS_REFUSED }, name);
    assert.deepEqual(article, openArticle(), `${name}: the article is untouched`);
  }
});
