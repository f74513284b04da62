import test from 'node:test';
import assert from 'node:assert/strict';
import { exportArticle, validateLibraryBackup } from './article.js';

test('exportArticle puts the title on top unless the body already opens with it', () => {
  const cases = [
    ['body opening with the title heading', 'My title', '# My title\n\nText.', {}, '# My title\n\nText.'],
    ['title underlined by "="', 'My title', 'My title\n===\n\nText.', {}, 'My title\n===\n\nText.'],
    ['a level-2 heading', 'My title', '## My title\n\nText.', {}, '# My title\n\n## My title\n\nText.'],
    ['other letter case', 'My title', '# My Title\n', {}, '# My title\n\n# My Title\n'],
    ['title underlined by "-"', 'My title', 'My title\n---\n', {}, '# My title\n\nMy title\n---\n'],
    ['front matter before the heading', 'My title', '---\nkey: v\n---\n# My title\n', {}, '---\nkey: v\n---\n# My title\n'],
    ['a blank title', ' \r\n\t ', 'Text.', {}, 'Text.'],
    ['a missing title', undefined, 'Text.', {}, 'Text.'],
    ['a line break inside the title', 'Part one\r\nPart two', 'Text.', {}, '# Part one Part two\n\nText.'],
    ['inner spaces kept, ends trimmed', '  A  b  ', 'x', {}, '# A  b\n\nx'],
    ['plain text', 'My title', 'Text.', { markdown: false }, 'My title\n\nText.'],
    ['headline off', 'My title', 'Text.', { headline: false }, 'Text.'],
    ['the body keeps its CR LF endings', 'T', 'a\r\nb', {}, '# T\n\na\r\nb'],
    ['CR LF heading is recognised', 'My title', '# My title\r\n\r\nText.', {}, '# My title\r\n\r\nText.'],
    // Judged on the displayed text, so CR-only line endings do not hide the heading.
    ['CR-only heading is recognised', 'My title', '# My title\r\rText.', {}, '# My title\r\rText.'],
    ['an empty body', 'T', '', {}, '# T\n\n'],
  ];
  for (const [label, title, body, options, expected] of cases) {
    assert.equal(JSON.stringify(exportArticle(title, body, options)), JSON.stringify(expected), label);
  }
  assert.equal(exportArticle('T', 'x'), '# T\n\nx', 'options default to headline and Markdown');
});

test('validateLibraryBackup returns the articles list itself', () => {
  const articles = [{ id: 'a', title: '', body: '', createdAt: 't', updatedAt: 't' }];
  const backup = { app: 'quorvel-library', version: 2, exportedAt: 'now', articles, settings: { prefs: {} } };
  assert.equal(validateLibraryBackup(backup), articles);
});
