import test from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { edValidateReviewSettings } from './editorial.js';
import { REVIEW_SETTINGS, THRESHOLD_RANGES, reviewDefaults, settingChoices } from './review-settings.js';

const page = readFileSync(join(import.meta.dirname, '..', '..', 'index.html'), 'utf8');

// The option values of one select of the page, in order.
function selectOptions(id) {
  const select = page.match(new RegExp(`<select id="${id}">([\\s\\S]*?)</select>`));
  assert.ok(select, id);
  return [...select[1].matchAll(/<option value="([^"]*)"/g)].map((m) => m[1]);
}

test('the defaults pass the article check and the Settings select offers exactly the choices', () => {
  assert.equal(edValidateReviewSettings(reviewDefaults()), true);
  for (const entry of REVIEW_SETTINGS.filter((setting) => setting.kind === 'choice')) {
    assert.deepEqual(selectOptions(entry.key), [...settingChoices(entry.key)], entry.key);
  }
  assert.deepEqual(selectOptions('proofreadingDialect'), ['american', 'british', 'australian', 'canadian', 'indian']);
});

test('every setting refuses a value of another kind, text settings with their own sentence', () => {
  const wrong = { profile: 'Clear', choice: 'scottish', flag: 'yes', profiles: [] };
  for (const entry of REVIEW_SETTINGS) {
    const message = entry.refusal
      ?? (entry.kind === 'flag' ? `Invalid article ${entry.key} setting.` : 'Article profiles must be an object.');
    assert.throws(() => edValidateReviewSettings({ ...reviewDefaults(), [entry.key]: wrong[entry.kind] }),
      { message }, entry.key);
  }
});

test('each threshold takes its range, bounds included', () => {
  for (const [key, [low, high]] of Object.entries(THRESHOLD_RANGES)) {
    // yellow and red words take each other's bound as the preset's partner.
    const partner = { yellowWords: { redWords: 150 }, redWords: { yellowWords: 5 }, yellowGrade: { redGrade: 35 }, redGrade: { yellowGrade: 1 } }[key] ?? {};
    for (const value of [low, high]) {
      assert.equal(edValidateReviewSettings({ profiles: { clear: { [key]: value, ...partner } } }), true, `${key} ${value}`);
    }
    for (const value of [low - 0.5, high + 0.5]) {
      assert.throws(() => edValidateReviewSettings({ profiles: { clear: { [key]: value, ...partner } } }),
        { message: `Invalid article profile threshold: ${key}.` }, `${key} ${value}`);
    }
  }
});
