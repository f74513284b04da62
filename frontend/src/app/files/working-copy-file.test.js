import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { editorialProblem } from '../persist/articles.js';
import { defaultPrefs } from '../common/preferences.js';
import { RECOVERY_APP, WORKING_COPY_TEXTS, createWorkingCopyFiles, workingCopyEnvelope } from './working-copy-file.js';

const documents = join(import.meta.dirname, '..', '..', '..', '..', 'tests', 'fixtures', 'documents');
const fixture = (name) => JSON.parse(readFileSync(join(documents, `${name}.json`), 'utf8')).document;

// The open article `open`; the host (when `host`) answers saves with
// `saveFile` and library saves with `saveArticle`; `confirm` answers the
// web page's replace question.
function setup({ host = true, open = fixture('article-valid-full'), saveFile = async () => true, saveArticle = async () => true,
  confirm = true, leave = true, privateSession = false } = {}) {
  const seen = { notice: '', saved: [], downloads: [], files: [], states: [], calls: [], asked: 0 };
  const page = {
    state: open,
    prefs: { ...defaultPrefs(), privateSession },
    editorialSources: new Map(),
    dirty: false, transitioning: false, closePending: false,
  };
  let epoch = 0;
  const persistence = {
    editorialProblem: (article) => editorialProblem(article, page.editorialSources),
    epoch: () => epoch,
    async saveLibraryArticle(article) {
      seen.saved.push(JSON.parse(JSON.stringify(article)));
      return saveArticle(article);
    },
    async explicitArticleSave() {
      seen.calls.push('explicitArticleSave');
      page.dirty = false;
      return true;
    },
    acknowledgeEditorial: () => seen.calls.push('acknowledgeEditorial'),
    setSaveState: (text) => seen.states.push(text),
  };
  const files = createWorkingCopyFiles({
    page,
    persistence,
    host: () => host,
    async saveFile(name, text) {
      seen.files.push({ name, text });
      return saveFile(name, text);
    },
    download: (text, name) => seen.downloads.push({ name, text }),
    readText: async (file) => file,
    parse: JSON.parse,
    async operation(body) {
      page.transitioning = true;
      try {
        await body();
      } finally {
        page.transitioning = false;
      }
    },
    leaveArticle: async () => leave,
    loadDocIntoUI: () => {
      seen.calls.push('loadDocIntoUI');
      page.dirty = false;
    },
    confirmReplace: () => {
      seen.asked += 1;
      return confirm;
    },
    view: {
      notice: (text) => { seen.notice = text; },
      setView: (view) => seen.calls.push(`setView ${view}`),
      runAnalysis: () => seen.calls.push('runAnalysis'),
      renderLibrary: () => seen.calls.push('renderLibrary'),
    },
  });
  return { page, files, seen, raiseEpoch: () => { epoch += 1; } };
}

describe('exporting a working copy', () => {
  test('a working copy holds the whole article; the host\'s cancel and failure are told, the web page downloads', async () => {
    const { files, seen, page } = setup();
    await files.exportWorkingCopy();
    assert.equal(seen.files[0].name, 'My title.quorvel.json');
    const envelope = JSON.parse(seen.files[0].text);
    assert.deepEqual(Object.keys(envelope), ['app', 'version', 'article']);
    assert.deepEqual(envelope, { app: 'quorvel-article', version: 1, article: page.state });
    assert.ok(seen.files[0].text.includes('\n  "version": 1,\n'));
    assert.equal(seen.notice, WORKING_COPY_TEXTS.exported);
    const cases = [
      [{ saveFile: async () => false }, 'Complete working copy export cancelled.', 0],
      [{ saveFile: async () => { throw 'unsupported path'; } }, 'Export failed. Your working material is still here.', 0],
      [{ host: false }, WORKING_COPY_TEXTS.exported, 1],
    ];
    for (const [options, text, downloads] of cases) {
      const run = setup(options);
      await run.files.exportWorkingCopy();
      assert.equal(run.seen.notice, text);
      assert.equal(run.seen.downloads.length, downloads, 'no download stands in for a host save');
    }
  });

  test('while the working material fails its check the file is a recovery envelope with the article as loaded', () => {
    const broken = fixture('article-editorial-invalid');
    const problem = editorialProblem(broken, null);
    assert.notEqual(problem, '');
    const loaded = { ...broken, body: 'As loaded.' };
    const envelope = workingCopyEnvelope(broken, problem, new Map([[broken.id, loaded]]));
    assert.deepEqual(Object.keys(envelope), ['app', 'version', 'reason', 'article', 'originalArticle']);
    assert.deepEqual([envelope.app, envelope.version, envelope.reason], [RECOVERY_APP, 1, problem]);
    assert.deepEqual([envelope.article, envelope.originalArticle], [broken, loaded]);
    assert.deepEqual(workingCopyEnvelope(broken, problem, new Map()).originalArticle, broken);
  });
});

describe('importing a working copy', () => {
  const file = (article) => JSON.stringify({ app: 'quorvel-article', version: 1, article });

  test('inside the shell it is stored first under a new id, then opened as it is stored', async () => {
    const source = fixture('article-valid-full');
    const { files, page, seen } = setup({ open: { ...source, id: 'article-open' } });
    await files.importFile(file({ ...source, trashedAt: '2026-02-01T00:00:00.000Z' }));
    assert.equal(seen.saved.length, 1);
    const [stored] = seen.saved;
    assert.match(stored.id, /^article-[0-9a-f-]{36}$/);
    assert.equal(Object.hasOwn(stored, 'trashedAt'), false);
    assert.deepEqual(stored.editorial.notes, source.editorial.notes);
    assert.equal(page.state.id, stored.id);
    assert.equal(page.dirty, false);
    assert.deepEqual(seen.calls, ['loadDocIntoUI', 'setView write', 'runAnalysis', 'acknowledgeEditorial', 'renderLibrary']);
    assert.deepEqual(seen.states, ['Saved']);
    assert.equal(seen.notice, 'Working copy imported as a separate article.');
    assert.equal(seen.asked, 0);
  });

  test('the outcome in each mode and session, and what stops it', async () => {
    const source = fixture('article-valid-full');
    const cases = [
      ['web page: stored as the one draft', { host: false }, 'Working copy imported as a separate article.', true,
        (seen) => seen.calls.at(-1) === 'explicitArticleSave'],
      ['web page, the writer cancels the replace question', { host: false, confirm: false }, '', false],
      ['private session: neither stored nor saved', { privateSession: true }, 'Working copy imported temporarily in this private session.', true,
        (seen, page) => seen.saved.length === 0 && page.dirty === true],
      ['the host save fails', { saveArticle: async () => false }, '', false],
      ['leaving refused', { leave: false }, '', false],
    ];
    for (const [name, options, notice, opened, holds = () => true] of cases) {
      const { files, page, seen } = setup({ ...options, open: { ...source, id: 'article-open' } });
      await files.importFile(file(source));
      assert.equal(seen.notice, notice, name);
      assert.equal(page.state.id !== 'article-open', opened, name);
      assert.ok(holds(seen, page), name);
    }
  });

  test('refused files say why and change nothing: a recovery file, other envelopes, text that is not JSON', async () => {
    const cases = [
      [JSON.stringify({ app: RECOVERY_APP, version: 1, reason: 'x', article: fixture('article-valid-full') }), 'Not a supported quorvel working copy. Nothing changed.'],
      [JSON.stringify({ app: 'quorvel-article', version: 2, article: fixture('article-valid-full') }), 'Not a supported quorvel working copy. Nothing changed.'],
      [JSON.stringify([1]), 'Working copy must be an object. Nothing changed.'],
      [file(fixture('article-editorial-invalid')), /^.+\. Nothing changed\.$/],
      // The parser's own words are not shown: the file could not be read.
      ['{ not json', 'Working copy could not be read. Nothing changed.'],
    ];
    for (const [text, notice] of cases) {
      const { files, page, seen } = setup();
      const before = JSON.stringify(page.state);
      await files.importFile(text);
      if (typeof notice === 'string') assert.equal(seen.notice, notice);
      else assert.match(seen.notice, notice);
      assert.equal(JSON.stringify(page.state), before);
      assert.equal(seen.saved.length, 0);
    }
  });

  test('a read that fails is told; one that ends after local data was cleared is dropped', async () => {
    const { files, seen } = setup();
    await files.importFile(Promise.reject(new Error('gone')));
    assert.equal(seen.notice, 'Working copy could not be read. Nothing changed.');
    const late = setup();
    let finish;
    const reading = late.files.importFile(new Promise((resolve) => { finish = resolve; }));
    late.raiseEpoch();
    finish(file(fixture('article-valid-full')));
    await reading;
    assert.deepEqual([late.seen.notice, late.seen.saved.length], ['', 0]);
  });
});
