// Runs the page's validators over the shared document corpus, which the
// native store's tests read too, and checks each recorded page verdict.
import test from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { edValidate, edValidateArticle, edValidateReviewSettings, edImportWorkingCopy } from './editorial.js';
import { validateLibraryBackup } from './article.js';

const folder = new URL('../../../tests/fixtures/documents/', import.meta.url);

const CHECKS = {
  article: edValidateArticle,
  editorial: edValidate,
  reviewSettings: edValidateReviewSettings,
  workingCopy: (document) => edImportWorkingCopy(document, 'article-imported'),
  libraryBackup: validateLibraryBackup,
};

function verdict(check, document) {
  try {
    check(document);
    return { accept: true, message: null };
  } catch (error) {
    assert.equal(Object.getPrototypeOf(error), Error.prototype, `a plain Error, not ${error.name}`);
    return { accept: false, message: error.message };
  }
}

const files = readdirSync(folder).filter((name) => name.endsWith('.json')).sort();

test('the corpus covers every kind of document, valid and invalid', () => {
  const seen = new Set();
  for (const name of files) {
    const { kind, page } = JSON.parse(readFileSync(new URL(name, folder), 'utf8'));
    assert.ok(Object.hasOwn(CHECKS, kind), `${name}: unknown kind ${kind}`);
    assert.ok(name.startsWith(`${kind}-`), `${name}: named after its kind`);
    seen.add(`${kind} ${page.accept}`);
  }
  for (const kind of Object.keys(CHECKS)) {
    assert.ok(seen.has(`${kind} true`) && seen.has(`${kind} false`), `${kind}: valid and invalid documents`);
  }
});

test('page verdicts on the corpus', () => {
  for (const name of files) {
    const { kind, document, page } = JSON.parse(readFileSync(new URL(name, folder), 'utf8'));
    assert.deepEqual(verdict(CHECKS[kind], document), page, name);
  }
});

// Every message the page's article check can give, templated ones by their
// fixed part. Non-finite numbers, missing values and cycles have no JSON
// text, so "Working copy contains unsupported data." is left to unit tests.
const MESSAGE_CLASSES = [
  'Article must be an object.', 'Editorial material must be an object.', 'Passage anchor must be an object.',
  'Article review settings must be an object.', 'Article profiles must be an object.',
  'Article profile must be an object.', 'Article profile rules must be an object.',
  'Article rule overrides must be an object.', 'Checkpoint snapshot must be an object.',
  'Captured cut annotation must be an object.', 'Alternative must be an object.', 'notes must be an object.',
  'Article title must be text.', 'Article body must be text.', 'Article createdAt must be text.',
  'Article updatedAt must be text.', 'Writing profile must be text.', 'Next step must be text.',
  'Anchor source must be text.', 'Anchor context must be text.', 'Note must be text.',
  'Preserve reason must be text.', 'Kept rule must be text.', 'Cut text must be text.',
  'Cut sourceArticleId must be text.', 'Cut sourceTitle must be text.', 'Cut before must be text.',
  'Cut after must be text.', 'Captured annotation must be text.', 'Checkpoint name must be text.',
  'Checkpoint title must be text.', 'Checkpoint body must be text.', 'Alternative articleId must be text.',
  'Alternative baseTitle must be text.', 'Alternative baseBody must be text.',
  'Alternative original must be text.', 'Alternative replacement must be text.',
  / has a missing or duplicate ID\.$/, / creation time must be text\.$/, / update time must be text\.$/,
  'Working copy contains an unsafe property.', 'Invalid article ID.',
  'Invalid article ignoredRuleIds.', 'Invalid article ignoredTerms.', 'Invalid article personalWords.',
  'Invalid article dismissedNotes.', /^Unsupported article review setting: /, 'Invalid active article profile.',
  'Invalid article proofreading dialect.', 'Invalid article spelling setting.',
  'Invalid article grammar setting.', 'Invalid article includeQuotes setting.',
  /^Unsupported article profile: /, /^Invalid article profile rule: /, /^Invalid article profile threshold: /,
  'Article profile thresholds are out of order.',
  'This editorial data version is not supported. Export the complete working copy before using a newer application.',
  'A checkpoint must not contain checkpoint history.', /^Invalid editorial [a-z]+\.$/,
  'Invalid captured cut annotations.', 'Invalid captured annotation type.',
  'Checkpoint editorial material is missing.', 'Invalid alternative source selection.', 'Invalid passage anchor.',
];

test('the corpus holds every message class of the article check', () => {
  const messages = files.map((name) => JSON.parse(readFileSync(new URL(name, folder), 'utf8')).page.message)
    .filter((message) => message !== null);
  for (const wanted of MESSAGE_CLASSES) {
    const found = messages.some((message) => (typeof wanted === 'string' ? message === wanted : wanted.test(message)));
    assert.ok(found, `no document gives ${wanted}`);
  }
});
