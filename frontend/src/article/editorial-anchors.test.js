import test from 'node:test';
import assert from 'node:assert/strict';
import {
  edAnchor, edRemap, edReconcile, edOccurrences, edValidate,
} from './editorial.js';
import { seededRandom, testSeeds } from '../../../tests/lib/seeded-random.js';

function articleWith(body, passages, extra = {}) {
  const article = { id: 'a', title: '', body, createdAt: 't', updatedAt: 't' };
  const notes = passages.map(([from, to], i) => ({
    id: `n${i}`, createdAt: 't', updatedAt: 't', text: '', anchor: edAnchor(body, from, to),
  }));
  article.editorial = {
    version: 1, anchorBody: body, notes, cuts: [], keeps: [], preserves: [], checkpoints: [], alternative: null, ...extra,
  };
  return article;
}
const anchorOf = (article, i = 0) => article.editorial.notes[i].anchor;

// Applies a body change the way the editor does: remap, then store.
function edit(article, next) {
  edRemap(article, article.body, next);
  article.body = next;
  return anchorOf(article);
}

test('edAnchor takes the passage and up to 48 units on each side', () => {
  const body = `${'a'.repeat(60)}PASS${'b'.repeat(60)}`;
  assert.deepEqual(edAnchor(body, 60, 64), {
    from: 60, to: 64, exactText: 'PASS', before: 'a'.repeat(48), after: 'b'.repeat(48), detached: false,
  });
  assert.deepEqual(edAnchor('xPASSy', 1, 5), {
    from: 1, to: 5, exactText: 'PASS', before: 'x', after: 'y', detached: false,
  });
  for (const [text, from, to] of [['abc', 1, 1], ['abc', 2, 1], ['abc', -1, 2], ['abc', 1, 4],
    ['abc', 0.5, 2], ['abc', 0, '2'], [null, 0, 1], [['a', 'b'], 0, 1]]) {
    assert.throws(() => edAnchor(text, from, to), { message: 'Select a passage first.' });
  }
});

test('edAnchor never splits a surrogate pair in its contexts', () => {
  // An emoji straddles the 48-unit edge on both sides.
  const body = `😀${'a'.repeat(47)}PASS${'b'.repeat(47)}😀tail`;
  const anchor = edAnchor(body, 49, 53);
  assert.equal(anchor.before, 'a'.repeat(47));
  assert.equal(anchor.after, 'b'.repeat(47));
  // A whole pair inside the window is kept.
  const inside = edAnchor(`x😀${'a'.repeat(46)}PASS`, 49, 53);
  assert.equal(inside.before, `😀${'a'.repeat(46)}`);
  // The narrowed contexts still find the passage again.
  const article = articleWith(body, [[49, 53]]);
  article.editorial.anchorBody = undefined;
  delete article.editorial.anchorBody;
  edReconcile(article);
  assert.equal(anchorOf(article).detached, false);
  assert.equal(anchorOf(article).from, 49);
});

test('edOccurrences counts overlapping hits', () => {
  assert.deepEqual(edOccurrences('aaaa', 'aa'), [0, 1, 2]);
  assert.deepEqual(edOccurrences('abc', 'x'), []);
});

test('edRemap follows the edit cases writers make', () => {
  const base = 'One two PASS three four.';
  const cases = [
    ['typing in front moves the anchor', 'Oh, one two PASS three four.', { from: 12, detached: false }],
    ['typing behind keeps the offsets', 'One two PASS three four and more.', { from: 8, detached: false, after: ' three four and more.' }],
    ['insertion exactly at from moves it', 'One two XPASS three four.', { from: 9, detached: false }],
    ['insertion exactly at to keeps it', 'One two PASS, three four.', { from: 8, detached: false, after: ', three four.' }],
    ['changing a letter inside detaches', 'One two PaSS three four.', { from: 8, detached: true, before: 'One two ' }],
    ['deleting the passage detaches', 'One two  three four.', { from: 8, to: 12, detached: true }],
  ];
  for (const [label, next, expected] of cases) {
    const article = articleWith(base, [[8, 12]]);
    const anchor = edit(article, next);
    for (const [key, value] of Object.entries(expected)) assert.equal(anchor[key], value, `${label}: ${key}`);
    assert.equal(article.editorial.anchorBody, next, label);
  }
});

test('edRemap with copies of the passage', () => {
  const body = 'Start. The cat sat. End.';
  const pasted = edit(articleWith(body, [[7, 19]]), 'Start. The cat sat. End. The cat sat.');
  assert.equal(pasted.detached, false, 'the copy whose surroundings match keeps it');
  assert.equal(pasted.from, 7);

  const same = 'x'.repeat(50);
  const twin = articleWith(`${same}PASS${same}`, [[50, 54]]);
  assert.equal(edit(twin, `${same}PASS${same}PASS${same}`).detached, true, 'equal surroundings detach');

  const word = articleWith('I said no to it.', [[7, 9]]);
  assert.equal(edit(word, 'I said no, no to it.').detached, true, 'another nearby occurrence detaches');
});

test('edRemap: detached anchors come back when their passage does', () => {
  const article = articleWith('Alpha beta gamma.', [[6, 10]]);
  edit(article, 'Alpha  gamma.');
  assert.equal(anchorOf(article).detached, true);
  const back = edit(article, 'Alpha beta gamma.');
  assert.deepEqual([back.detached, back.from], [false, 6]);
});

test('edRemap: a passage that begins the body is found only at offset 0', () => {
  const article = articleWith('PASS rest', [[0, 4]]);
  assert.equal(anchorOf(article).before, '');
  // The anchor loses validity by an edit inside, then its text reappears
  // later in the body but not at the start.
  edit(article, 'PAS rest');
  assert.equal(edit(article, 'x PASS rest').detached, true);
  assert.equal(edit(article, 'PASS rest').detached, false);
});

test('edRemap leaves notes on the whole article alone and sets anchorBody', () => {
  const article = articleWith('Body text.', []);
  const free = { id: 'f', createdAt: 't', updatedAt: 't', text: 'whole', anchor: null };
  article.editorial.notes.push(free);
  edRemap(article, 'Body text.', 'New body.');
  assert.equal(free.anchor, null);
  assert.equal(article.editorial.anchorBody, 'New body.');
});

test('edRemap on an article without working material creates it', () => {
  const article = { id: 'a', title: '', body: 'old', createdAt: 't', updatedAt: 't' };
  edRemap(article, 'old', 'new');
  assert.equal(article.editorial.anchorBody, 'new');
  assert.deepEqual(article.editorial.notes, []);
});

test('edRemap refuses what is not text and invalid working material', () => {
  const article = articleWith('abc', [[0, 1]]);
  assert.throws(() => edRemap(article, 'abc', null), { message: 'Anchor update requires article text.' });
  article.editorial.notes = 'x';
  assert.throws(() => edRemap(article, 'abc', 'abd'), { message: 'Invalid editorial notes.' });
});

test('edRemap visits notes, preserves and keeps', () => {
  const body = 'aaa NOTE bbb KEEP ccc SAVE ddd';
  const article = articleWith(body, [[4, 8]]);
  const stamp = { createdAt: 't', updatedAt: 't' };
  article.editorial.keeps.push({ id: 'k', ...stamp, ruleId: 'r', anchor: edAnchor(body, 13, 17) });
  article.editorial.preserves.push({ id: 'p', ...stamp, reason: '', anchor: edAnchor(body, 22, 26) });
  edit(article, `>> ${body}`);
  const { notes, keeps, preserves } = article.editorial;
  assert.deepEqual([notes[0].anchor.from, keeps[0].anchor.from, preserves[0].anchor.from], [7, 16, 25]);
});

test('edReconcile', () => {
  // anchorBody equal to the body: anchors whose text is at their offsets stay,
  // even where that text also occurs elsewhere.
  const body = 'echo one echo two';
  const held = articleWith(body, [[9, 13]]);
  edReconcile(held);
  assert.deepEqual([anchorOf(held).from, anchorOf(held).detached], [9, false]);

  // Without anchorBody every anchor is found again by context only.
  const twice = 'same PASS same. same PASS same.';
  const lost = articleWith(twice, [[5, 9]]);
  delete lost.editorial.anchorBody;
  lost.editorial.notes[0].anchor.before = 'same ';
  lost.editorial.notes[0].anchor.after = ' same';
  edReconcile(lost);
  assert.equal(anchorOf(lost).detached, true);
  assert.equal(lost.editorial.anchorBody, twice);

  // anchorBody differs from the body: a remap from one to the other.
  const moved = articleWith('Hello world', [[6, 11]]);
  moved.body = 'Well, hello world';
  edReconcile(moved);
  assert.deepEqual([anchorOf(moved).from, anchorOf(moved).detached], [12, false]);
  assert.equal(moved.editorial.anchorBody, 'Well, hello world');
});

// Text with astral letters, emoji and all three line endings, cut and
// edited only at code-point boundaries.
const PIECES = ['a', 'b', 'the ', 'cat ', 'sat', '. ', '😀', '𝒜', '👍🏽', 'é', '\r\n', '\n', '\r', ' ', 'PASS'];
function randomPieces(random, count) {
  return Array.from({ length: count }, () => random.pick(PIECES));
}
function boundaries(text) {
  const cuts = [0];
  let at = 0;
  for (const char of text) { at += char.length; cuts.push(at); }
  return cuts;
}

// The remapping rules searched in full, as plainly as they can be written;
// edRemap skips the search when it cannot change the outcome and must agree.
function referenceRemap(anchors, oldText, newText) {
  let from = 0;
  while (from < Math.min(oldText.length, newText.length) && oldText[from] === newText[from]) from += 1;
  let oldTo = oldText.length;
  let newTo = newText.length;
  while (oldTo > from && newTo > from && oldText[oldTo - 1] === newText[newTo - 1]) { oldTo -= 1; newTo -= 1; }
  const attach = (anchor, at) => Object.assign(anchor, edAnchor(newText, at, at + anchor.exactText.length));
  for (const anchor of anchors) {
    const wasValid = !anchor.detached && oldText.slice(anchor.from, anchor.to) === anchor.exactText;
    const found = edOccurrences(newText, anchor.exactText);
    const oldFound = edOccurrences(oldText, anchor.exactText);
    const contextual = found.filter((at) => {
      const before = anchor.before === '' ? at === 0 : newText.slice(Math.max(0, at - anchor.before.length), at) === anchor.before;
      const end = at + anchor.exactText.length;
      const after = anchor.after === '' ? end === newText.length : newText.slice(end, end + anchor.after.length) === anchor.after;
      return before && after;
    });
    if (Math.max(found.length, oldFound.length) > 1 && found.length !== oldFound.length) {
      if (contextual.length === 1) attach(anchor, contextual[0]); else anchor.detached = true;
      continue;
    }
    let proposed = -1;
    if (wasValid && anchor.to <= from) proposed = anchor.from;
    else if (wasValid && anchor.from >= oldTo) proposed = anchor.from + newTo - oldTo;
    if (proposed !== -1 && newText.startsWith(anchor.exactText, proposed)) attach(anchor, proposed);
    else if (contextual.length === 1) attach(anchor, contextual[0]);
    else if (wasValid && found.length === 1 && oldFound.length === 1) attach(anchor, found[0]);
    else anchor.detached = true;
  }
}

test('edRemap property: every attached anchor holds its text at its offsets', () => {
  for (const seed of testSeeds(40)) {
    const random = seededRandom(seed);
    let body = randomPieces(random, 60 + random.int(60)).join('');
    const cuts = boundaries(body);
    const passages = [];
    for (let i = 0; i < 12; i += 1) {
      const a = random.int(cuts.length - 1);
      const b = a + 1 + random.int(Math.min(6, cuts.length - 1 - a));
      passages.push([cuts[a], cuts[b]]);
    }
    const article = articleWith(body, passages);
    const reference = article.editorial.notes.map((note) => ({ ...note.anchor }));
    for (let step = 0; step < 30; step += 1) {
      const at = boundaries(body);
      const from = random.pick(at);
      const to = random.pick(at.filter((x) => x >= from && x <= from + 12));
      const kind = random.int(3);
      const copy = body.slice(from, to);
      const inserted = kind === 0 ? '' : kind === 1 ? randomPieces(random, 1 + random.int(3)).join('') : copy + copy;
      const next = body.slice(0, from) + inserted + body.slice(to);
      edRemap(article, body, next);
      referenceRemap(reference, body, next);
      assert.deepEqual(article.editorial.notes.map((note) => note.anchor), reference, `seed ${seed}, step ${step}: as the full search`);
      body = next;
      article.body = next;
      for (const { anchor } of article.editorial.notes) {
        const where = `seed ${seed}, step ${step}`;
        if (!anchor.detached) assert.equal(body.slice(anchor.from, anchor.to), anchor.exactText, where);
        assert.ok(anchor.before.isWellFormed() && anchor.after.isWellFormed(), `${where}: contexts are whole characters`);
      }
      edValidate(article.editorial);
    }
  }
});
