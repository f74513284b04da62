import test from 'node:test';
import assert from 'node:assert/strict';
import {
  edEmpty, edClone, edValidate, edValidateArticle, edEnsure, edValidateReviewSettings,
} from './editorial.js';

const anchor = (over = {}) => ({
  from: 0, to: 5, exactText: 'Hello', before: '', after: ' world', detached: false, ...over,
});
const record = (id, over = {}) => ({ id, createdAt: 't0', updatedAt: 't1', ...over });

// A valid article holding every kind of working material.
function fullArticle() {
  return {
    id: 'article-1',
    title: 'Title',
    body: 'Hello world',
    createdAt: 't0',
    updatedAt: 't1',
    modeId: 'clear',
    ruleOverrides: { hedge: 'note' },
    ignoredRuleIds: ['linter:x'],
    ignoredTerms: [],
    personalWords: ['quorvel'],
    dismissedNotes: [],
    reviewSettings: { activeProfile: 'essay', spelling: true, profiles: { clear: { yellowWords: 30 } } },
    trashedAt: null,
    editorial: {
      version: 1,
      nextStep: '',
      anchorBody: 'Hello world',
      notes: [record('n1', { text: 'free', anchor: null }), record('n2', { text: 'tied', anchor: anchor() })],
      cuts: [record('c1', {
        text: 'gone', sourceArticleId: 'article-1', sourceTitle: 'Title', before: 'a', after: 'b',
        annotations: [{ kind: 'note', text: 'x', anchor: null }],
      })],
      keeps: [record('k1', { ruleId: 'adverb', anchor: anchor() })],
      preserves: [record('p1', { reason: 'voice', anchor: anchor() })],
      checkpoints: [record('cp1', {
        name: 'first',
        snapshot: {
          title: 'Title',
          body: 'Hello world',
          reviewSettings: {},
          editorial: { version: 1, notes: [record('n1', { text: 'same id, own space', anchor: null })] },
        },
      })],
      alternative: record('alt', {
        articleId: 'article-1', baseTitle: 'Title', baseBody: 'Hello world', original: 'world',
        replacement: 'there', from: 6, to: 11, status: 'draft',
      }),
    },
  };
}

const ed = (article) => article.editorial;
const snap = (article) => article.editorial.checkpoints[0].snapshot;

// [label, change to the full article, expected message or null]
const ARTICLE_CASES = [
  ['the full article', () => {}, null],
  ['no working material', (a) => { delete a.editorial; }, null],
  ['editorial null', (a) => { a.editorial = null; }, 'Editorial material must be an object.'],
  ['unknown keys are left alone', (a) => { a.extra = { deep: [1] }; ed(a).other = 1; }, null],
  ['trashedAt is not checked here', (a) => { a.trashedAt = 0; }, null],
  ['id of 100 characters', (a) => { a.id = 'a'.repeat(100); }, null],
  ['id of 101 characters', (a) => { a.id = 'a'.repeat(101); }, 'Invalid article ID.'],
  ['empty id', (a) => { a.id = ''; }, 'Invalid article ID.'],
  ['id a_b', (a) => { a.id = 'a_b'; }, 'Invalid article ID.'],
  ['title missing', (a) => { delete a.title; }, 'Article title must be text.'],
  ['body a number', (a) => { a.body = 1; }, 'Article body must be text.'],
  ['createdAt null', (a) => { a.createdAt = null; }, 'Article createdAt must be text.'],
  ['updatedAt missing', (a) => { delete a.updatedAt; }, 'Article updatedAt must be text.'],
  ['title before body', (a) => { a.title = 1; a.body = 1; }, 'Article title must be text.'],
  ['ignoredRuleIds with a number', (a) => { a.ignoredRuleIds = ['x', 1]; }, 'Invalid article ignoredRuleIds.'],
  ['ignoredTerms an object', (a) => { a.ignoredTerms = {}; }, 'Invalid article ignoredTerms.'],
  ['personalWords null', (a) => { a.personalWords = null; }, 'Invalid article personalWords.'],
  ['dismissedNotes a text', (a) => { a.dismissedNotes = 'x'; }, 'Invalid article dismissedNotes.'],
  ['modeId a number', (a) => { a.modeId = 2; }, 'Writing profile must be text.'],
  ['ruleOverrides a list', (a) => { a.ruleOverrides = []; }, 'Article rule overrides must be an object.'],
  ['__proto__ inside ruleOverrides', (a) => { a.ruleOverrides = JSON.parse('{"__proto__": true}'); }, 'Working copy contains an unsafe property.'],
  ['constructor deep in a cut', (a) => { ed(a).cuts[0].annotations[0].anchor = { constructor: 1 }; }, 'Working copy contains an unsafe property.'],
  ['a key named prototype', (a) => { a.prototype = 1; }, 'Working copy contains an unsafe property.'],
  ['an undefined member', (a) => { a.extra = undefined; }, 'Working copy contains unsupported data.'],
  ['an infinite number', (a) => { a.extra = [Infinity]; }, 'Working copy contains unsupported data.'],
  ['a function', (a) => { a.extra = () => 1; }, 'Working copy contains unsupported data.'],
  ['a cycle', (a) => { a.extra = {}; a.extra.self = a.extra; }, 'Working copy contains unsupported data.'],
  ['the same object twice, not nested', (a) => { const shared = { x: 1 }; a.one = shared; a.two = [shared]; }, null],
  ['version the text 1', (a) => { ed(a).version = '1'; }, 'This editorial data version is not supported. Export the complete working copy before using a newer application.'],
  ['version 2', (a) => { ed(a).version = 2; }, 'This editorial data version is not supported. Export the complete working copy before using a newer application.'],
  ['nextStep a number', (a) => { ed(a).nextStep = 3; }, 'Next step must be text.'],
  ['anchorBody null', (a) => { ed(a).anchorBody = null; }, 'Anchor source must be text.'],
  ['notes an object', (a) => { ed(a).notes = {}; }, 'Invalid editorial notes.'],
  ['a note that is a text', (a) => { ed(a).notes.push('x'); }, 'notes must be an object.'],
  ['a note without id', (a) => { delete ed(a).notes[0].id; }, 'notes has a missing or duplicate ID.'],
  ['a note with an empty id', (a) => { ed(a).notes[0].id = ''; }, 'notes has a missing or duplicate ID.'],
  ['a cut with a note id', (a) => { ed(a).cuts[0].id = 'n1'; }, 'cuts has a missing or duplicate ID.'],
  ['an alternative with a checkpoint id', (a) => { ed(a).alternative.id = 'cp1'; }, 'Alternative has a missing or duplicate ID.'],
  ['checkpoints creation time', (a) => { ed(a).checkpoints[0].createdAt = 5; }, 'checkpoints creation time must be text.'],
  ['keeps update time', (a) => { delete ed(a).keeps[0].updatedAt; }, 'keeps update time must be text.'],
  ['note text missing', (a) => { delete ed(a).notes[0].text; }, 'Note must be text.'],
  ['note without an anchor key', (a) => { delete ed(a).notes[0].anchor; }, 'Passage anchor must be an object.'],
  ['keep with anchor null', (a) => { ed(a).keeps[0].anchor = null; }, 'Passage anchor must be an object.'],
  ['preserve with anchor null', (a) => { ed(a).preserves[0].anchor = null; }, 'Passage anchor must be an object.'],
  ['preserve reason', (a) => { ed(a).preserves[0].reason = null; }, 'Preserve reason must be text.'],
  ['kept rule', (a) => { delete ed(a).keeps[0].ruleId; }, 'Kept rule must be text.'],
  ['anchor over one emoji', (a) => { ed(a).notes[1].anchor = anchor({ from: 3, to: 5, exactText: '😀' }); }, null],
  ['anchor over half an emoji', (a) => { ed(a).notes[1].anchor = anchor({ from: 3, to: 4, exactText: '😀' }); }, 'Invalid passage anchor.'],
  ['anchor from equals to', (a) => { ed(a).notes[1].anchor = anchor({ from: 3, to: 3, exactText: '' }); }, 'Invalid passage anchor.'],
  ['anchor from negative', (a) => { ed(a).notes[1].anchor = anchor({ from: -1, to: 4 }); }, 'Invalid passage anchor.'],
  ['anchor from fractional', (a) => { ed(a).notes[1].anchor = anchor({ from: 0.5 }); }, 'Invalid passage anchor.'],
  ['anchor detached missing', (a) => { delete ed(a).notes[1].anchor.detached; }, 'Invalid passage anchor.'],
  ['anchor before null', (a) => { ed(a).notes[1].anchor.before = null; }, 'Anchor context must be text.'],
  ['anchor after missing', (a) => { delete ed(a).keeps[0].anchor.after; }, 'Anchor context must be text.'],
  ...['text', 'sourceArticleId', 'sourceTitle', 'before', 'after'].map((key) => [
    `cut ${key}`, (a) => { ed(a).cuts[0][key] = 1; }, `Cut ${key} must be text.`]),
  ['cut annotations missing', (a) => { delete ed(a).cuts[0].annotations; }, 'Invalid captured cut annotations.'],
  ['cut annotations empty', (a) => { ed(a).cuts[0].annotations = []; }, null],
  ['cut annotation a list', (a) => { ed(a).cuts[0].annotations = [[]]; }, 'Captured cut annotation must be an object.'],
  ['cut annotation kind', (a) => { ed(a).cuts[0].annotations[0].kind = 'keep'; }, 'Invalid captured annotation type.'],
  ['cut annotation text', (a) => { delete ed(a).cuts[0].annotations[0].text; }, 'Captured annotation must be text.'],
  ['checkpoint name', (a) => { ed(a).checkpoints[0].name = 1; }, 'Checkpoint name must be text.'],
  ['checkpoint snapshot missing', (a) => { delete ed(a).checkpoints[0].snapshot; }, 'Checkpoint snapshot must be an object.'],
  ['snapshot title', (a) => { snap(a).title = null; }, 'Checkpoint title must be text.'],
  ['snapshot body', (a) => { delete snap(a).body; }, 'Checkpoint body must be text.'],
  ['snapshot review list', (a) => { snap(a).ignoredTerms = [1]; }, 'Invalid article ignoredTerms.'],
  ['snapshot review settings', (a) => { snap(a).reviewSettings = { theme: 'dark' }; }, 'Unsupported article review setting: theme.'],
  ['snapshot editorial missing', (a) => { delete snap(a).editorial; }, 'Checkpoint editorial material is missing.'],
  ['snapshot editorial null', (a) => { snap(a).editorial = null; }, 'Editorial material must be an object.'],
  ['snapshot with empty history', (a) => { snap(a).editorial.checkpoints = []; }, 'A checkpoint must not contain checkpoint history.'],
  ['snapshot with history null', (a) => { snap(a).editorial.checkpoints = null; }, 'A checkpoint must not contain checkpoint history.'],
  ['snapshot duplicate ids of its own', (a) => { snap(a).editorial.notes.push(record('n1', { text: '', anchor: null })); }, 'notes has a missing or duplicate ID.'],
  ['alternative null', (a) => { ed(a).alternative = null; }, null],
  ['alternative a list', (a) => { ed(a).alternative = []; }, 'Alternative must be an object.'],
  ...['articleId', 'baseTitle', 'baseBody', 'original', 'replacement'].map((key) => [
    `alternative ${key}`, (a) => { ed(a).alternative[key] = false; }, `Alternative ${key} must be text.`]),
  ['alternative status Draft', (a) => { ed(a).alternative.status = 'Draft'; }, 'Invalid alternative source selection.'],
  ['alternative applied', (a) => { ed(a).alternative.status = 'applied'; }, null],
  ['alternative past the base', (a) => { Object.assign(ed(a).alternative, { from: 7, to: 12, original: 'orld' }); }, 'Invalid alternative source selection.'],
  ['alternative original differs', (a) => { ed(a).alternative.original = 'World'; }, 'Invalid alternative source selection.'],
  ['alternative empty selection', (a) => { Object.assign(ed(a).alternative, { from: 6, to: 6, original: '' }); }, 'Invalid alternative source selection.'],
];

test('article validation: every message and where it fires', () => {
  for (const [label, change, message] of ARTICLE_CASES) {
    const article = fullArticle();
    change(article);
    const before = label === 'a cycle' ? null : JSON.stringify(article);
    if (message === null) {
      assert.equal(edValidateArticle(article), true, label);
    } else {
      assert.throws(() => edValidateArticle(article), { name: 'Error', message }, label);
    }
    if (before !== null) assert.equal(JSON.stringify(article), before, `${label}: validation changes nothing`);
  }
});

test('article validation refuses a value that is not an object', () => {
  for (const value of [null, undefined, 'x', 1, [], [fullArticle()]]) {
    assert.throws(() => edValidateArticle(value), { message: 'Article must be an object.' });
  }
});

// [label, settings, expected message or null]
const SETTINGS_CASES = [
  ['empty', {}, null],
  ['every key', { activeProfile: 'clear', profiles: {}, spelling: false, grammar: true, proofreadingDialect: 'indian', includeQuotes: false }, null],
  ['a list', [], 'Article review settings must be an object.'],
  ['unknown key', { spelling: true, theme: 'dark' }, 'Unsupported article review setting: theme.'],
  ['activeProfile Clear', { activeProfile: 'Clear' }, 'Invalid active article profile.'],
  ['activeProfile null', { activeProfile: null }, 'Invalid active article profile.'],
  ['dialect', { proofreadingDialect: 'scottish' }, 'Invalid article proofreading dialect.'],
  ['spelling a text', { spelling: 'yes' }, 'Invalid article spelling setting.'],
  ['grammar null', { grammar: null }, 'Invalid article grammar setting.'],
  ['includeQuotes 1', { includeQuotes: 1 }, 'Invalid article includeQuotes setting.'],
  ['profiles a list', { profiles: [] }, 'Article profiles must be an object.'],
  ['profiles null', { profiles: null }, 'Article profiles must be an object.'],
  ['profile default', { profiles: { clear: {}, default: {} } }, 'Unsupported article profile: default.'],
  ['profile null', { profiles: { essay: null } }, 'Article profile must be an object.'],
  ['rules a list', { profiles: { clear: { rules: [] } } }, 'Article profile rules must be an object.'],
  ['hedge note', { profiles: { clear: { rules: { hedge: 'note', passive: 'strict', todo: false } } } }, null],
  ['passive note', { profiles: { clear: { rules: { passive: 'note' } } } }, 'Invalid article profile rule: passive.'],
  ['unknown rule', { profiles: { clear: { rules: { tone: true } } } }, 'Invalid article profile rule: tone.'],
  ['unknown profile key', { profiles: { clear: { colour: 1 } } }, 'Invalid article profile threshold: colour.'],
  ['clear yellowWords 45', { profiles: { clear: { yellowWords: 45 } } }, 'Article profile thresholds are out of order.'],
  ['essay yellowWords 45', { profiles: { essay: { yellowWords: 45 } } }, null],
  ['yellow equals red', { profiles: { clear: { yellowWords: 40, redWords: 40 } } }, null],
  ['clear yellowGrade 17', { profiles: { clear: { yellowGrade: 17 } } }, 'Article profile thresholds are out of order.'],
  ['redGrade 1', { profiles: { clear: { redGrade: 1 } } }, 'Invalid article profile threshold: redGrade.'],
  ['targetGrade 35', { profiles: { clear: { targetGrade: 35 } } }, null],
  ['targetGrade 35.5', { profiles: { clear: { targetGrade: 35.5 } } }, 'Invalid article profile threshold: targetGrade.'],
  ['a fractional threshold', { profiles: { clear: { minGradeWords: 12.5 } } }, null],
  ['a threshold as text', { profiles: { clear: { redWords: '12' } } }, 'Invalid article profile threshold: redWords.'],
  ['a threshold null', { profiles: { clear: { redWords: null } } }, 'Invalid article profile threshold: redWords.'],
  // Inside an article the safe-value check sees the NaN first.
  ['a threshold NaN', { profiles: { clear: { redWords: NaN } } }, 'Invalid article profile threshold: redWords.', 'Working copy contains unsupported data.'],
  ['range before order', { profiles: { clear: { yellowWords: 45, redGrade: 1 } } }, 'Invalid article profile threshold: redGrade.'],
];

test('review settings validation', () => {
  for (const [label, settings, message, inArticle = message] of SETTINGS_CASES) {
    if (message === null) assert.equal(edValidateReviewSettings(settings), true, label);
    else assert.throws(() => edValidateReviewSettings(settings), { message }, label);
    // The same settings inside an article give the same verdict.
    const article = { ...fullArticle(), reviewSettings: settings };
    if (inArticle === null) assert.equal(edValidateArticle(article), true, label);
    else assert.throws(() => edValidateArticle(article), { message: inArticle }, label);
  }
});

test('edValidate: no argument passes, a bad record fails, the safe check runs first', () => {
  assert.equal(edValidate(), true);
  assert.equal(edValidate(fullArticle().editorial), true);
  assert.throws(() => edValidate(null), { message: 'Editorial material must be an object.' });
  assert.throws(() => edValidate({ version: 1, notes: [{}] }), { message: 'notes has a missing or duplicate ID.' });
  assert.throws(() => edValidate({ version: 2, x: NaN }), { message: 'Working copy contains unsupported data.' });
});

test('edEmpty gives fresh records in a fixed key order', () => {
  const one = edEmpty();
  assert.deepEqual(Object.keys(one),
    ['version', 'nextStep', 'notes', 'cuts', 'keeps', 'preserves', 'checkpoints', 'alternative']);
  one.notes.push(1);
  assert.deepEqual(edEmpty().notes, []);
});

test('edClone copies deeply and passes nothing through', () => {
  const source = { a: [{ b: 1 }], c: 'text' };
  const copy = edClone(source);
  assert.deepEqual(copy, source);
  copy.a[0].b = 2;
  assert.equal(source.a[0].b, 1);
  assert.equal(edClone(undefined), undefined);
  assert.equal(edClone(null), null);
});

test('edEnsure completes the working material in place', () => {
  const bare = { id: 'a', title: '', body: 'Body', createdAt: 't', updatedAt: 't' };
  const created = edEnsure(bare);
  assert.equal(created, bare.editorial);
  assert.deepEqual(created, { ...edEmpty(), anchorBody: 'Body' });
  assert.deepEqual(Object.keys(created).at(-1), 'anchorBody');

  const partial = { ...bare, editorial: { version: 1, notes: [record('n', { text: '', anchor: null })] } };
  const own = partial.editorial;
  const completed = edEnsure(partial);
  assert.equal(completed, own);
  assert.deepEqual(completed, { ...edEmpty(), notes: [record('n', { text: '', anchor: null })] });
  assert.equal('anchorBody' in completed, false);

  const broken = { ...bare, editorial: { version: 1, notes: 'x' } };
  assert.throws(() => edEnsure(broken), { message: 'Invalid editorial notes.' });
  assert.deepEqual(broken.editorial, { version: 1, notes: 'x' });
});
