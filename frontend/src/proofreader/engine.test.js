// checkEnglish against a stand-in checker that records what it is told and
// counts the objects it hands out until they are freed.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { CORRECTNESS, createProofreaderEngine, INSERT_AFTER } from './engine.js';

const REPLACE = 0;

// lintsFor(text) -> { RuleName: [{ kind, from, to, problem?, message?, suggestions?: [[kind, text]] }] }
function fakeChecker(lintsFor, { failSpanAt = -1 } = {}) {
  const log = [];
  const counts = { alive: 0, made: 0, doubleFree: 0 };
  const handOut = (fields) => {
    counts.alive += 1;
    counts.made += 1;
    let freed = false;
    return {
      ...fields,
      free() {
        if (freed) counts.doubleFree += 1;
        else counts.alive -= 1;
        freed = true;
      },
    };
  };
  let spans = 0;
  const checker = {
    async setDialect(d) { log.push(['setDialect', d]); },
    async clearWords() { log.push(['clearWords']); },
    async importWords(words) { log.push(['importWords', [...words]]); },
    async setLintConfigWithJSON(json) { log.push(['config', json]); },
    async organizedLints(text, options) {
      log.push(['lint', options]);
      const groups = {};
      for (const [rule, specs] of Object.entries(lintsFor(text))) {
        groups[rule] = specs.map((s) => handOut({
          lint_kind: () => s.kind,
          span: () => {
            if (spans++ === failSpanAt) throw new Error('unreachable executed');
            return handOut({ start: s.from, end: s.to });
          },
          get_problem_text: () => (s.problem !== undefined ? s.problem : text.slice(s.from, s.to)),
          message: () => s.message || `${rule} message`,
          suggestions: () => (s.suggestions || []).map(([kind, replacement]) => handOut({ kind: () => kind, get_replacement_text: () => replacement })),
        }));
      }
      return groups;
    },
  };
  return { checker, log, counts };
}

function engineWith(lintsFor, options) {
  const fake = fakeChecker(lintsFor, options);
  let created = 0;
  const engine = createProofreaderEngine({
    createChecker: async () => { created += 1; return fake.checker; },
    source: 'Checker 9.9',
  });
  return { ...engine, ...fake, created: () => created };
}

// A lint of `kind` on every occurrence of `word` in the text.
const on = (word, kind = 'Spelling', extra = {}) => (text) => {
  const found = [];
  for (const m of text.matchAll(new RegExp(word, 'g'))) found.push({ kind, from: m.index, to: m.index + m[0].length, ...extra });
  return found;
};

describe('what is checked', () => {
  test('both checks off, or a blank text, answers nothing without creating the checker', async () => {
    for (const request of [{ text: 'The wrod.', spelling: false, grammar: false }, { text: ' \n\t\n ' }, { text: '' }, {}]) {
      const e = engineWith(() => ({ SpellCheck: [{ kind: 'Spelling', from: 0, to: 1 }] }));
      assert.deepEqual(await e.checkEnglish(request), [], JSON.stringify(request));
      assert.equal(e.created(), 0);
    }
  });

  test('kinds: spelling kinds follow `spelling`, the other correctness kinds `grammar`, the rest never show', async () => {
    const kinds = [...CORRECTNESS, 'Style', 'Readability', 'Enhancement', 'WordChoice', 'Redundancy'];
    const text = kinds.map((k) => k.toLowerCase()).join(' ');
    const lints = () => {
      const groups = {};
      let at = 0;
      for (const kind of kinds) {
        groups[`Rule${kind}`] = [{ kind, from: at, to: at + kind.length }];
        at += kind.length + 1;
      }
      return groups;
    };
    const grammarKinds = ['Agreement', 'BoundaryError', 'Capitalization', 'Eggcorn', 'Formatting', 'Grammar', 'Malapropism',
      'Miscellaneous', 'Nonstandard', 'Punctuation', 'Regionalism', 'Repetition', 'Usage', 'WordOrder'];
    const cases = [
      { spelling: true, grammar: true, expect: [...grammarKinds, 'Spelling', 'Typo'] },
      { spelling: false, grammar: true, expect: grammarKinds },
      { spelling: true, grammar: false, expect: ['Spelling', 'Typo'] },
    ];
    for (const c of cases) {
      const e = engineWith(lints);
      const notes = await e.checkEnglish({ text, spelling: c.spelling, grammar: c.grammar });
      assert.deepEqual(notes.map((n) => n.ruleId.slice('linter:Rule'.length)).sort(), [...c.expect].sort(), JSON.stringify(c));
      for (const n of notes) assert.equal(n.category, ['Spelling', 'Typo'].includes(n.ruleId.slice(11)) ? 'spelling' : 'grammar');
    }
  });

  test('a muted rule gives no note and is turned off in the checker; other rules still give theirs', async () => {
    const e = engineWith((text) => ({ UseTitleCase: on('Heading', 'Capitalization')(text), SpellCheck: on('wiht')(text) }));
    const notes = await e.checkEnglish({ text: '# Heading wiht', ignoredRuleIds: ['linter:UseTitleCase', 'passive', 'linter:UseTitleCase'] });
    assert.deepEqual(notes.map((n) => n.ruleId), ['linter:SpellCheck']);
    assert.deepEqual(e.log.filter(([op]) => op === 'config'), [['config', '{"LongSentences":false,"UseTitleCase":false}']]);
    assert.deepEqual(e.log.find(([op]) => op === 'lint'), ['lint', { language: 'markdown', isolateEnglish: false }]);
  });

  test('code, front matter, link targets, addresses and markup are protected; headings are not; quotes only on request', async () => {
    const text = [
      '---', 'title: wrod', '---',
      '# A wrod heading',
      'Prose wrod with `wrod` and [wrod](https://wrod.example/wrod) and www.wrod.example here.',
      '```', 'wrod', '```',
      '> quoted wrod',
      '[ref]: https://example.com/wrod',
      '<span title="wrod">',
    ].join('\n');
    const positions = (notes) => notes.map((n) => text.slice(0, n.from).split('\n').length);
    const plain = await engineWith((t) => ({ SpellCheck: on('wrod')(t) })).checkEnglish({ text });
    // Line 4: the heading; line 5: the prose word and the link label.
    assert.deepEqual(positions(plain), [4, 5, 5]);
    assert.equal(plain[2].from, text.indexOf('[wrod]') + 1);
    const quoted = await engineWith((t) => ({ SpellCheck: on('wrod')(t) })).checkEnglish({ text, includeQuotes: true });
    assert.deepEqual(positions(quoted), [4, 5, 5, 9]);
  });

  test('a span that is not a proper range, or that does not match its problem text, is dropped', async () => {
    const text = 'one two three four five';
    const e = engineWith(() => ({
      R: [
        { kind: 'Grammar', from: 0, to: 3 },
        { kind: 'Grammar', from: 4.5, to: 7 },
        { kind: 'Grammar', from: 8, to: 8 },
        { kind: 'Grammar', from: 9, to: 8 },
        { kind: 'Grammar', from: 14, to: 18, problem: 'fuor' },
        { kind: 'Grammar', from: 19, to: 40, problem: 'five and beyond' },
      ],
    }));
    assert.deepEqual((await e.checkEnglish({ text })).map((n) => n.exactText), ['one']);
    assert.equal(e.counts.alive, 0);
  });
});

describe('the writer’s own words', () => {
  test('personal words and ignored terms silence notes in any case and with either apostrophe', async () => {
    const text = "Zorbix zorbix ZORBIX don't don’t two words alone";
    const e = engineWith((t) => ({ SpellCheck: [...on('[Zz]orbix|ZORBIX')(t), ...on("don['’]t")(t), ...on('two words')(t), ...on('alone')(t)] }));
    const notes = await e.checkEnglish({ text, personalWords: ['Zorbix', 'don’t'], ignoredTerms: ['Two Words'] });
    assert.deepEqual(notes.map((n) => n.exactText), ['alone']);
  });

  test('the word list holds plain words only, lower-cased, straight apostrophes, sorted; it is sent again only when it changes or the variety does', async () => {
    const e = engineWith(() => ({}));
    const words = (log) => log.filter(([op]) => op === 'importWords').map(([, list]) => list);
    await e.checkEnglish({ text: 'x', personalWords: ['Beta', 'alpha', 'don’t', 'x1', 'e-mail'], ignoredTerms: ['two words', 'Élan'] });
    assert.deepEqual(words(e.log), [['alpha', 'beta', "don't", 'élan']]);
    assert.deepEqual(e.log.slice(0, 3).map(([op]) => op), ['setDialect', 'clearWords', 'importWords']);

    await e.checkEnglish({ text: 'x', personalWords: ['alpha', 'Élan', 'two words', 'beta', "don't"] });
    assert.equal(words(e.log).length, 1, 'the same words in another order are not sent again');
    assert.equal(e.log.filter(([op]) => op === 'setDialect').length, 1);

    await e.checkEnglish({ text: 'x', dialect: 'british', personalWords: ['alpha', 'Élan', 'beta', "don't"], ignoredRuleIds: ['linter:A'] });
    await e.checkEnglish({ text: 'x', dialect: 'british', personalWords: ['alpha', 'Élan', 'beta', "don't"], ignoredRuleIds: ['linter:A'] });
    await e.checkEnglish({ text: 'x', dialect: 'martian' });
    const traffic = e.log.filter(([op]) => op !== 'lint' && op !== 'clearWords');
    // The rules that are off by default go with every configuration.
    const OFF = '{"LongSentences":false,"UseTitleCase":false}';
    assert.deepEqual(traffic, [
      ['setDialect', 0], ['importWords', ['alpha', 'beta', "don't", 'élan']], ['config', OFF],
      // A new variety: the words and the muted rules go again.
      ['setDialect', 1], ['importWords', ['alpha', 'beta', "don't", 'élan']], ['config', '{"A":false,"LongSentences":false,"UseTitleCase":false}'],
      // An unknown variety is American.
      ['setDialect', 0], ['importWords', []], ['config', OFF],
    ]);
  });
});

describe('notes and their fixes', () => {
  test('a note carries the span, the rule, the checker’s message and its replacements', async () => {
    const text = 'I saw teh cat';
    const e = engineWith(() => ({
      Typos: [{ kind: 'Typo', from: 6, to: 9, message: 'Did you mean “the”?', suggestions: [[REPLACE, 'the'], [REPLACE, 'tea'], [REPLACE, 'the']] }],
    }));
    assert.deepEqual(await e.checkEnglish({ text }), [{
      id: 'linter:Typos@6-9', ruleId: 'linter:Typos', category: 'spelling', severity: 'review', confidence: 'heuristic',
      from: 6, to: 9, exactText: 'teh', explanation: 'Did you mean “the”?', source: 'Checker 9.9',
      fix: { replacement: 'the', replacements: ['the', 'tea'], consumeAdjacentSpace: false },
    }]);
  });

  test('replacements: insertions follow the exact text, the exact text itself is not offered, none left means no fix', async () => {
    const cases = [
      { suggestions: [[INSERT_AFTER, ','], [REPLACE, 'Hello,']], expect: ['Hello,'] },
      { suggestions: [[REPLACE, 'Hello'], [INSERT_AFTER, '']], expect: null },
      { suggestions: [], expect: null },
      { suggestions: [[REPLACE, 'Hello'], [REPLACE, 'Hallo'], [INSERT_AFTER, '!']], expect: ['Hallo', 'Hello!'] },
    ];
    for (const c of cases) {
      const e = engineWith(() => ({ R: [{ kind: 'Punctuation', from: 0, to: 5, suggestions: c.suggestions }] }));
      const [note] = await e.checkEnglish({ text: 'Hello world' });
      assert.deepEqual(note.fix && note.fix.replacements, c.expect, JSON.stringify(c.suggestions));
      if (c.expect) assert.equal(note.fix.replacement, c.expect[0]);
      assert.equal(e.counts.alive, 0);
      assert.equal(e.counts.doubleFree, 0);
    }
  });

  test('notes come sorted by start, then end; equal spans keep the checker’s order', async () => {
    const e = engineWith(() => ({
      B: [{ kind: 'Grammar', from: 4, to: 9 }, { kind: 'Grammar', from: 0, to: 3 }],
      A: [{ kind: 'Grammar', from: 4, to: 7 }, { kind: 'Usage', from: 4, to: 9 }],
    }));
    const notes = await e.checkEnglish({ text: 'one two three' });
    assert.deepEqual(notes.map((n) => `${n.ruleId.slice(7)}${n.from}-${n.to}`), ['B0-3', 'A4-7', 'B4-9', 'A4-9']);
  });
});

describe('the checker’s life', () => {
  test('every lint, span and suggestion is freed, dropped lints included', async () => {
    const kinds = ['Spelling', 'Style', 'Grammar'];
    const e = engineWith(() => ({ R: kinds.map((kind, i) => ({ kind, from: i * 2, to: i * 2 + 1, suggestions: [[REPLACE, 'x'], [REPLACE, 'y']] })) }));
    await e.checkEnglish({ text: 'a b c d e f', spelling: false, ignoredTerms: ['e'] });
    assert.ok(e.counts.made > kinds.length);
    assert.deepEqual([e.counts.alive, e.counts.doubleFree], [0, 0]);
  });

  test('an error while reading findings frees the rest, and the next request builds a fresh checker', async () => {
    const lints = () => ({ R: [0, 2, 4, 6].map((from) => ({ kind: 'Grammar', from, to: from + 1 })) });
    const e = engineWith(lints, { failSpanAt: 1 });
    await assert.rejects(e.checkEnglish({ text: 'a b c d', personalWords: ['w'] }), /unreachable executed/);
    assert.deepEqual([e.counts.alive, e.counts.doubleFree], [0, 0]);
    e.log.length = 0;
    assert.equal((await e.checkEnglish({ text: 'a b c d', personalWords: ['w'] })).length, 4);
    assert.equal(e.created(), 2);
    assert.deepEqual(e.log.filter(([op]) => op !== 'lint').map(([op]) => op), ['setDialect', 'clearWords', 'importWords', 'config']);
  });

  test('a failed creation is passed on and tried again by the next request; requests meanwhile share one creation', async () => {
    const fake = fakeChecker(() => ({}));
    const attempts = [];
    const { checkEnglish, getLinter } = createProofreaderEngine({
      createChecker: () => {
        attempts.push(attempts.length);
        return attempts.length === 1 ? Promise.reject(new Error('module failed to load')) : Promise.resolve(fake.checker);
      },
      source: 's',
    });
    await assert.rejects(checkEnglish({ text: 'a' }), { message: 'module failed to load' });
    const [one, two] = await Promise.all([getLinter(), getLinter()]);
    assert.equal(one, two);
    assert.deepEqual(await checkEnglish({ text: 'a' }), []);
    assert.equal(attempts.length, 2);
  });
});

test('only the pieces of the last text checked are remembered; neighbours not remembered are read in one call', async () => {
  const e = engineWith((text) => ({ SpellCheck: on('wrod')(text) }));
  const read = () => e.log.filter(([op]) => op === 'lint').length;
  const a = 'One wrod here.\n\nTwo words there.\n\nThree wrod again.';
  const b = 'Four wrod here.\n\nFive words there.';
  // [text, checker calls, note starts]
  const steps = [[a, 1, [4, 40]], [a, 0, [4, 40]], [b, 1, [5]], [a, 1, [4, 40]], [`Zero.\n\n${a}`, 1, [11, 47]]];
  for (const [text, pieces, starts] of steps) {
    const before = read();
    const notes = await e.checkEnglish({ text });
    assert.deepEqual([read() - before, notes.map((n) => n.from)], [pieces, starts], text);
    assert.deepEqual(notes.map((n) => n.id), starts.map((from) => `linter:SpellCheck@${from}-${from + 4}`));
  }
});

test('a new engine that takes over what the last remembered reads only changed pieces, and needs no checker for the rest', async () => {
  const lints = (text) => ({ SpellCheck: on('wrod')(text) });
  const first = engineWith(lints);
  const a = 'One wrod here.\n\nTwo words there.\n\nThree wrod again.';
  await first.checkEnglish({ text: a, personalWords: ['Quorvel'] });
  const next = engineWith(lints);
  // Through a structured clone, as between two workers.
  next.takeOver(structuredClone(first.handOver()));
  const read = () => next.log.filter(([op]) => op === 'lint').length;
  // [request, checker calls after it, checker created by then]
  const steps = [
    [{ text: a, personalWords: ['Quorvel'] }, 0, 0],
    [{ text: a.replace('Two words', 'Two wrod'), personalWords: ['Quorvel'] }, 1, 1],
    [{ text: a, personalWords: ['Quorvel'] }, 2, 1],
  ];
  for (const [req, calls, created] of steps) {
    const notes = await next.checkEnglish(req);
    assert.deepEqual(notes, await engineWith(lints).checkEnglish(req), req.text);
    assert.deepEqual([read(), next.created()], [calls, created], req.text);
  }
  assert.deepEqual(next.handOver().pieces.length, 3);
  assert.equal(engineWith(lints).handOver(), null);
});

test('taking over something malformed keeps nothing, so the text is read again', async () => {
  const lints = (text) => ({ SpellCheck: on('wrod')(text) });
  const given = [null, 'x', { settings: 1, pieces: [] }, { settings: '[]', pieces: [['key', 'not a list']] }, { settings: '[]', pieces: {} }];
  for (const data of given) {
    const e = engineWith(lints);
    e.takeOver(data);
    assert.equal(e.handOver(), null, JSON.stringify(data));
    assert.equal((await e.checkEnglish({ text: 'A wrod.' })).length, 1);
  }
});
