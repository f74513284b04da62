// Over the whole text corpus: every note that correctionForIssue accepts
// changes exactly the note's text (a removal may also take one neighbouring
// space or tab) and leaves the rest of the article as it was.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { analyze } from '../../frontend/src/engine/analyze.js';
import { structureReport, correctionForIssue } from '../../frontend/src/article/article.js';
import { textFixtures } from '../lib/text-fixtures.js';

const fixtures = textFixtures();

// The notes with a fix, long paragraphs once per break option as the
// inspector sets them.
function notesWithFixes(text, request) {
  const result = analyze(request);
  const report = structureReport(text, result.config.paragraphWords, request.title !== '');
  const notes = [...result.issues, ...report.issues];
  for (const note of report.issues) {
    for (const option of note.breakOptions || []) {
      notes.push({ ...note, fix: { replacement: option.replacement, kind: 'structural', confidence: 'heuristic' } });
    }
  }
  return notes;
}

test('the corpus holds 15 to 20 texts', () => {
  assert.ok(fixtures.length >= 15 && fixtures.length <= 20, String(fixtures.length));
});

test('an accepted correction replaces exactly the note text', () => {
  let accepted = 0;
  const kinds = new Set();
  for (const { name, text, request } of fixtures) {
    for (const note of notesWithFixes(text, request)) {
      const correction = correctionForIssue(text, note);
      if (!correction) continue;
      accepted += 1;
      kinds.add(note.ruleId);
      const label = `${name} ${note.ruleId}@${note.from}-${note.to}`;
      const { from, to, expectedText, replacement } = correction;
      assert.equal(expectedText, text.slice(from, to), label);
      assert.notEqual(expectedText, replacement, label);
      if (from !== note.from || to !== note.to) {
        // Only a removal grows, and only by one blank on one side.
        assert.equal(replacement, '', label);
        assert.equal((note.from - from) + (to - note.to), 1, label);
        assert.match(expectedText.replace(note.exactText, ''), /^[ \t]$/, label);
      }
      assert.equal(text.slice(note.from, note.to), note.exactText, label);
      const applied = text.slice(0, from) + replacement + text.slice(to);
      assert.equal(applied.slice(0, from), text.slice(0, from), label);
      assert.equal(applied.slice(from + replacement.length), text.slice(to), label);
    }
  }
  assert.ok(accepted > 100, `only ${accepted} corrections`);
  for (const ruleId of ['adverb', 'intensifier', 'wordiness', 'filler', 'simpler', 'repeated', 'heading-gap',
    'long-paragraph']) {
    assert.ok(kinds.has(ruleId), `no correction of ${ruleId}`);
  }
  assert.ok(kinds.has('sentence-long-red') || kinds.has('sentence-long-yellow'), 'no sentence split');
  for (const ruleId of ['passive', 'hedge', 'todo', 'opening-prompt']) assert.ok(!kinds.has(ruleId), ruleId);
});

test('a changed text refuses every correction of the earlier analysis', () => {
  for (const { text, request } of fixtures) {
    const edited = `#${text}`;
    for (const note of notesWithFixes(text, request)) {
      if (edited.slice(note.from, note.to) !== note.exactText) assert.equal(correctionForIssue(edited, note), null);
    }
  }
});
