import test from 'node:test';
import assert from 'node:assert/strict';
import {
  edAnchor, edCheckpoint, edRestoreCheckpoint, edAlternativeStale, edValidate,
  edWorkingCopy, edImportWorkingCopy,
} from './editorial.js';

const stamp = { createdAt: 't0', updatedAt: 't0' };

function article(over = {}) {
  return {
    id: 'article-1', title: 'Title', body: 'First version.', createdAt: 'c', updatedAt: 'u', ...over,
  };
}

test('edCheckpoint snapshots the text, the review state and the working material', () => {
  const source = article({
    modeId: 'essay', ignoredTerms: ['x'], trashedAt: null, extra: 1,
    editorial: { version: 1, notes: [{ id: 'n', ...stamp, text: 'n', anchor: edAnchor('First version.', 0, 5) }] },
  });
  const checkpoint = edCheckpoint(source, 'Draft one', 'cp1', 'now');
  assert.deepEqual(Object.keys(checkpoint), ['id', 'name', 'createdAt', 'updatedAt', 'snapshot']);
  assert.deepEqual([checkpoint.createdAt, checkpoint.updatedAt], ['now', 'now']);
  assert.deepEqual(Object.keys(checkpoint.snapshot), ['title', 'body', 'modeId', 'ignoredTerms', 'editorial']);
  assert.equal('checkpoints' in checkpoint.snapshot.editorial, false);
  // edEnsure completed the article's own material; the snapshot shares nothing with it.
  assert.deepEqual(source.editorial.checkpoints, []);
  checkpoint.snapshot.editorial.notes[0].text = 'changed';
  checkpoint.snapshot.ignoredTerms.push('y');
  assert.equal(source.editorial.notes[0].text, 'n');
  assert.deepEqual(source.ignoredTerms, ['x']);
});

test('edCheckpoint of an article without working material gives it one', () => {
  const bare = article();
  const checkpoint = edCheckpoint(bare, 'one', 'cp1', 'now');
  assert.equal(bare.editorial.anchorBody, 'First version.');
  assert.equal(checkpoint.snapshot.editorial.anchorBody, 'First version.');
  assert.equal('reviewSettings' in checkpoint.snapshot, false);
});

test('edCheckpoint refuses a bad id, name, time or article', () => {
  const cases = [
    [[article(), 'one', '', 'now'], 'checkpoints has a missing or duplicate ID.'],
    [[article(), 5, 'cp', 'now'], 'Checkpoint name must be text.'],
    [[article(), undefined, 'cp', 'now'], 'Checkpoint name must be text.'],
    [[article(), 'one', 'cp', null], 'checkpoints creation time must be text.'],
    [[article({ body: 3 }), 'one', 'cp', 'now'], 'Article body must be text.'],
  ];
  for (const [args, message] of cases) assert.throws(() => edCheckpoint(...args), { message });
});

test('edRestoreCheckpoint rebuilds the article and keeps the whole history', () => {
  const current = article({ reviewSettings: { spelling: true }, personalWords: ['w'] });
  const first = edCheckpoint(current, 'first', 'cp1', 'then');
  current.editorial.checkpoints.push(first);
  current.body = 'Second version, longer.';
  current.title = 'New title';
  current.modeId = 'clear';
  const before = edCheckpoint(current, 'Before restoring “first”', 'cp2', 'now');
  current.editorial.checkpoints.push(before);

  const restored = edRestoreCheckpoint(current, first);
  assert.equal(restored.body, 'First version.');
  assert.equal(restored.title, 'Title');
  assert.deepEqual(restored.reviewSettings, { spelling: true });
  assert.equal('modeId' in restored, false, 'a review field the snapshot lacks is dropped');
  assert.deepEqual([restored.id, restored.createdAt, restored.updatedAt], ['article-1', 'c', 'u']);
  assert.deepEqual(restored.editorial.checkpoints.map((c) => c.id), ['cp1', 'cp2']);
  assert.equal(restored.editorial.anchorBody, 'First version.');
  assert.equal(current.body, 'Second version, longer.', 'the article passed in stays');
  edValidate(restored.editorial);
  // The same checkpoint can be restored again.
  assert.equal(edRestoreCheckpoint(restored, restored.editorial.checkpoints[0]).body, 'First version.');
});

test('edRestoreCheckpoint remaps anchors from the snapshot body', () => {
  const body = 'Keep THIS here.';
  const current = article({ body, editorial: { version: 1, anchorBody: body, notes: [{ id: 'n', ...stamp, text: '', anchor: edAnchor(body, 5, 9) }] } });
  const checkpoint = edCheckpoint(current, 'one', 'cp', 'now');
  // A snapshot whose anchors were placed in an older body.
  checkpoint.snapshot.body = 'Please keep THIS here.';
  const restored = edRestoreCheckpoint(current, checkpoint);
  assert.deepEqual([restored.editorial.notes[0].anchor.from, restored.editorial.notes[0].anchor.detached], [12, false]);
});

test('edRestoreCheckpoint refuses a checkpoint that carries history', () => {
  const current = article();
  const checkpoint = edCheckpoint(current, 'one', 'cp', 'now');
  checkpoint.snapshot.editorial.checkpoints = [];
  assert.throws(() => edRestoreCheckpoint(current, checkpoint), { message: 'A checkpoint must not contain checkpoint history.' });
  assert.throws(() => edRestoreCheckpoint(current, null), { message: 'checkpoints must be an object.' });
});

function withAlternative(over = {}) {
  const current = article();
  current.editorial = {
    version: 1,
    alternative: {
      id: 'alt', ...stamp, articleId: 'article-1', baseTitle: 'Title', baseBody: 'First version.',
      original: 'First', replacement: 'Earliest', from: 0, to: 5, status: 'draft', ...over,
    },
  };
  return current;
}

test('edAlternativeStale', () => {
  assert.equal(edAlternativeStale(article()), false, 'no working material');
  assert.equal(edAlternativeStale(article({ editorial: { version: 1, alternative: null } })), false);
  assert.equal(edAlternativeStale(withAlternative()), false, 'a fresh draft');
  assert.equal(edAlternativeStale({ ...withAlternative(), title: 'Titles' }), true);
  assert.equal(edAlternativeStale({ ...withAlternative(), body: 'First version!' }), true);
  assert.equal(edAlternativeStale({ ...withAlternative(), id: 'article-2' }), true);
  assert.equal(edAlternativeStale(withAlternative({ status: 'applied' })), true);
  assert.equal(edAlternativeStale(null), false);
});

test('working copies pack an article and import it under a new id', () => {
  const current = withAlternative();
  current.trashedAt = 'yesterday';
  current.editorial.cuts = [{
    id: 'cut', ...stamp, text: 'x', sourceArticleId: 'article-1', sourceTitle: 'Title', before: '', after: '', annotations: [],
  }];
  current.editorial.checkpoints = [edCheckpoint(current, 'one', 'cp', 'now')];
  const envelope = edWorkingCopy(current);
  assert.deepEqual(Object.keys(envelope), ['app', 'version', 'article']);
  assert.deepEqual([envelope.app, envelope.version], ['quorvel-article', 1]);
  assert.notEqual(envelope.article, current);

  const imported = edImportWorkingCopy(JSON.parse(JSON.stringify(envelope)), 'article-2');
  assert.equal(imported.id, 'article-2');
  assert.equal('trashedAt' in imported, false, 'an imported article arrives outside the trash');
  assert.deepEqual([imported.createdAt, imported.updatedAt], ['c', 'u']);
  assert.equal(imported.editorial.cuts[0].sourceArticleId, 'article-1');
  assert.equal(imported.editorial.alternative.articleId, 'article-2');
  assert.equal(imported.editorial.checkpoints[0].snapshot.editorial.alternative.articleId, 'article-2');
  assert.equal(edAlternativeStale(imported), false, 'the draft stays applicable');
  assert.equal(imported.editorial.anchorBody, imported.body);
});

test('working-copy import refusals', () => {
  const good = edWorkingCopy(article());
  const cases = [
    [null, 'Working copy must be an object.'],
    [[good], 'Working copy must be an object.'],
    [{ ...good, version: 2 }, 'Not a supported quorvel working copy.'],
    [{ ...good, app: 'quorvel-article-recovery' }, 'Not a supported quorvel working copy.'],
    [{ app: 'quorvel-article', version: 1 }, 'Article must be an object.'],
    [{ ...good, article: article({ editorial: { version: 1, notes: 1 } }) }, 'Invalid editorial notes.'],
  ];
  for (const [value, message] of cases) assert.throws(() => edImportWorkingCopy(value, 'article-2'), { message });
  for (const id of ['', 'a b', 'x'.repeat(101), undefined]) {
    assert.throws(() => edImportWorkingCopy(good, id), { message: 'Invalid imported article ID.' });
  }
  assert.throws(() => edWorkingCopy(article({ id: 'a_b' })), { message: 'Invalid article ID.' });
});
