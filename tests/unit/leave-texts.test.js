import assert from 'node:assert/strict';
import { test } from 'node:test';
import { leaveSaveHidden, leaveTexts } from '../../frontend/src/app/common/leave-texts.js';

test('the leave question asks about writing unless it is about preferences', () => {
  assert.deepEqual(leaveTexts(undefined), {
    heading: 'Keep this writing?',
    keep: 'Keep working',
    save: 'Save to library',
    discard: 'Discard unsaved changes',
  });
  assert.deepEqual(leaveTexts('preferences'), {
    heading: 'Preferences could not be saved',
    keep: 'Keep working',
    save: 'Retry saving preferences',
    discard: 'Exit without saving preferences',
  });
});

test('saving writing is offered only with a ready library outside a private session', () => {
  const cases = [
    // variant, private session, library ready, hidden
    [undefined, false, true, false],
    [undefined, true, true, true],
    [undefined, false, false, true],
    ['preferences', true, false, false],
  ];
  for (const [variant, privateSession, ready, hidden] of cases) {
    assert.equal(leaveSaveHidden(variant, privateSession, ready), hidden, JSON.stringify([variant, privateSession, ready]));
  }
});
