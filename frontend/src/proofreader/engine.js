// The proofreader worker's glue around the offline checker: one checker per
// worker, the English variety, the writer's word list and muted rules sent
// only when they change, and the checker's findings turned into review
// notes, with code, markup and (unless asked) block quotes left alone.
//
// The checker is reached only through the calls below (the harper.js
// LocalLinter and its Lint, Span and Suggestion objects), so tests can put
// a stand-in in its place.

import { scanDocument } from '../engine/markdown.js';
// Rules off by default and notes the checker gets wrong on real prose.
import { filterNotes, lintConfigJSON } from './note-filters.js';
import { lookahead, proofreadPieces } from './pieces.js';

// Dialect id -> the checker's Dialect value.
export const DIALECTS = Object.freeze({ american: 0, british: 1, australian: 2, canadian: 3, indian: 4 });
const AMERICAN = DIALECTS.american;

const SPELLING_KINDS = new Set(['Spelling', 'Typo']);
// How much text one checker call reads at most when pieces are read together.
const RUN_CHARS = 8000;

export const CORRECTNESS = new Set([
  'Agreement', 'BoundaryError', 'Capitalization', 'Eggcorn', 'Formatting', 'Grammar', 'Malapropism',
  'Miscellaneous', 'Nonstandard', 'Punctuation', 'Regionalism', 'Repetition', 'Spelling', 'Typo', 'Usage', 'WordOrder',
]);

// The checker's SuggestionKind for text inserted after the span.
export const INSERT_AFTER = 2;
const RULE_PREFIX = 'linter:';
// Letters, optionally joined by apostrophes between runs of letters.
const PLAIN_WORD = /^\p{L}+(?:['\u2019]\p{L}+)*$/u;

// The checker reads only the straight apostrophe in its word list; the
// writer may type either (’, written escaped to keep the script ASCII).
const sameApostrophes = (text) => text.replace(/\u2019/g, "'");
const ignoredForm = (value) => sameApostrophes(String(value).toLowerCase());

export function normalizeRequest(request) {
  const r = request && typeof request === 'object' ? request : {};
  const flag = (value, fallback) => (value === undefined ? fallback : Boolean(value));
  const list = (value) => (Array.isArray(value) ? value : []);
  return {
    text: typeof r.text === 'string' ? r.text : '',
    dialect: typeof r.dialect === 'string' ? r.dialect : 'american',
    spelling: flag(r.spelling, true),
    grammar: flag(r.grammar, true),
    personalWords: list(r.personalWords),
    ignoredTerms: list(r.ignoredTerms),
    ignoredRuleIds: list(r.ignoredRuleIds),
    includeQuotes: flag(r.includeQuotes, false),
  };
}

// The sorted union of the ranges no note may touch.
export function protectedRanges(text, includeQuotes) {
  const scan = scanDocument(text);
  const ranges = scan.excludedRanges.filter((r) => r.kind !== 'heading' && r.kind !== 'heading-underline');
  if (!includeQuotes) ranges.push(...scan.quoteRanges);
  ranges.sort((a, b) => a.from - b.from);
  const union = [];
  for (const { from, to } of ranges) {
    const last = union[union.length - 1];
    if (last && from <= last.to) last.to = Math.max(last.to, to);
    else union.push({ from, to });
  }
  return union;
}

// Whether [from, to) overlaps a range of the sorted union.
function overlaps(union, from, to) {
  let lo = 0;
  let hi = union.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (union[mid].to <= from) lo = mid + 1;
    else hi = mid;
  }
  return lo < union.length && union[lo].from < to;
}

// Frees what the checker handed out once an error has already ended the
// request; the checker is dropped right after, so a second error from a
// broken object would add nothing.
function freeQuietly(object) {
  try {
    object.free();
  } catch {
    // see above
  }
}

// deps: createChecker() -> promise of a set-up checker in the American
// variety; source: the checker's name and version for every note; piecesOf
// (text) -> the pieces it is checked in (one piece: the whole text at once).
export function createProofreaderEngine({ createChecker, source, piecesOf = proofreadPieces }) {
  let creation = null;
  let activeDialect = null;
  let dictionaryKey = null;
  let configKey = null;
  // Findings remembered by piece, under the request's settings that change
  // what the checker finds (`settings`: variety, the two checks, the
  // writer's words and terms, the muted rules; quotes only decide protected
  // text, judged afresh every time), by the piece's exact text and the words
  // after it. Only the pieces of the last text checked are kept (the open
  // article), at most one entry per piece of it; a piece found there again
  // moves with its offset.
  let remembered = { settings: null, pieces: new Map() };

  function forget() {
    remembered = { settings: null, pieces: new Map() };
    creation = null;
    activeDialect = null;
    dictionaryKey = null;
    configKey = null;
  }

  function getLinter() {
    if (!creation) {
      const attempt = Promise.resolve().then(createChecker);
      creation = attempt;
      // A failed creation leaves nothing behind; the next request tries again.
      attempt.catch(() => {
        if (creation === attempt) forget();
      });
    }
    return creation;
  }

  // What the request's settings make of its findings; `settings` keys the
  // remembered pieces.
  function settingsOf(req) {
    const dialect = Object.hasOwn(DIALECTS, req.dialect) ? DIALECTS[req.dialect] : AMERICAN;
    const ignored = new Set([...req.personalWords, ...req.ignoredTerms].map(ignoredForm));
    const disabled = new Set(req.ignoredRuleIds.map(String));
    const settings = JSON.stringify([dialect, req.spelling, req.grammar, [...ignored].sort(), [...disabled].sort()]);
    return { dialect, ignored, disabled, settings };
  }

  // Tells the checker what changed since the last request.
  async function prepare(linter, { dialect, ignored, disabled }) {
    if (dialect !== activeDialect) {
      await linter.setDialect(dialect);
      activeDialect = dialect;
      // A new variety starts with an empty word list and default rules.
      dictionaryKey = null;
      configKey = null;
    }
    const words = [...ignored].filter((w) => PLAIN_WORD.test(w)).sort();
    const wordsKey = JSON.stringify(words);
    if (wordsKey !== dictionaryKey) {
      await linter.clearWords();
      await linter.importWords(words);
      dictionaryKey = wordsKey;
    }
    // Off in the checker itself: its overlap removal would otherwise let a
    // muted rule's finding hide another rule's finding on the same words.
    const muted = [...disabled].filter((id) => id.startsWith(RULE_PREFIX)).map((id) => id.slice(RULE_PREFIX.length)).sort();
    const config = lintConfigJSON(muted); // note-filters: with the rules off by default
    if (config !== configKey) {
      await linter.setLintConfigWithJSON(config);
      configKey = config;
    }
  }

  // A finding read into a plain record (offsets into `ctx.text`), or null
  // when it is dropped; protected text is judged later, over the whole text.
  function findingOf(rule, lint, ctx) {
    const { text, req, ignored, disabled } = ctx;
    const read = [];
    let span = null;
    try {
      const kind = lint.lint_kind();
      if (!CORRECTNESS.has(kind)) return null;
      const spelling = SPELLING_KINDS.has(kind);
      if (spelling ? !req.spelling : !req.grammar) return null;
      const ruleId = RULE_PREFIX + rule;
      if (disabled.has(ruleId)) return null;
      span = lint.span();
      const from = span.start;
      const to = span.end;
      if (!Number.isInteger(from) || !Number.isInteger(to) || from < 0 || from >= to) return null;
      const exactText = text.slice(from, to);
      if (ignored.has(ignoredForm(exactText))) return null;
      if (exactText !== lint.get_problem_text()) return null;
      const replacements = [];
      for (const suggestion of lint.suggestions()) {
        read.push(suggestion);
        const inserted = suggestion.get_replacement_text();
        const replacement = suggestion.kind() === INSERT_AFTER ? exactText + inserted : inserted;
        if (!replacements.includes(replacement)) replacements.push(replacement);
      }
      return { ruleId, spelling, from, to, exactText, explanation: lint.message(), offered: replacements.filter((r) => r !== exactText) };
    } finally {
      for (const suggestion of read) suggestion.free();
      if (span) span.free();
      lint.free();
    }
  }

  function noteOf(finding, shift) {
    const { ruleId, spelling, exactText, explanation, offered } = finding;
    const from = finding.from + shift;
    const to = finding.to + shift;
    return {
      id: `${ruleId}@${from}-${to}`.replace(/\s+/g, ''),
      ruleId,
      category: spelling ? 'spelling' : 'grammar',
      severity: 'review',
      confidence: 'heuristic',
      from,
      to,
      exactText,
      explanation,
      source,
      fix: offered.length ? { replacement: offered[0], replacements: [...offered], consumeAdjacentSpace: false } : null,
    };
  }

  // The findings of one piece checked with the words after it, those that
  // start inside the piece, in the checker's order.
  async function lintPiece(linter, own, ahead, ctx) {
    const text = own + ahead;
    const groups = await linter.organizedLints(text, { language: 'markdown', isolateEnglish: false });
    const all = [];
    for (const [rule, lints] of Object.entries(groups)) for (const lint of lints) all.push([rule, lint]);
    const pieceCtx = { ...ctx, text };
    const findings = [];
    let next = 0;
    try {
      while (next < all.length) {
        const [rule, lint] = all[next];
        next += 1;
        const finding = findingOf(rule, lint, pieceCtx);
        if (finding && finding.from < own.length) findings.push(finding);
      }
    } finally {
      for (let i = next; i < all.length; i += 1) freeQuietly(all[i][1]);
    }
    return findings;
  }

  // Checks neighbouring pieces as one text with the words after the last,
  // and gives each piece the findings that start inside it and end within
  // its own words and those after it, which is what it would get alone.
  async function lintRun(linter, text, run, ctx) {
    const start = run[0].from;
    const last = run[run.length - 1];
    const findings = await lintPiece(linter, text.slice(start, last.to), last.ahead, ctx);
    for (const piece of run) piece.findings = [];
    for (const finding of findings) {
      const piece = run.find((p) => finding.from < p.to - start) || last;
      const shift = piece.from - start;
      if (finding.to - shift > piece.own.length + piece.ahead.length) continue;
      piece.findings.push({ ...finding, from: finding.from - shift, to: finding.to - shift });
    }
  }

  async function lintAll(req, onProgress) {
    const chosen = settingsOf(req);
    const { ignored, disabled, settings } = chosen;
    const { text } = req;
    const union = protectedRanges(text, req.includeQuotes);
    const ctx = { req, ignored, disabled };
    const known = remembered.settings === settings ? remembered.pieces : new Map();
    const kept = new Map();
    const pieces = [];
    for (const { from, to } of piecesOf(text)) {
      const own = text.slice(from, to);
      if (own.trim() === '') continue;
      const ahead = lookahead(text, to); // nothing at the text's end
      const key = `${ahead}\u0000${own}`;
      const findings = kept.get(key) || known.get(key) || null;
      pieces.push({ from, to, own, ahead, key, findings });
      if (findings) kept.set(key, findings);
    }
    // The checker is waited for only when a piece must be read: a new
    // worker that took over what the last one remembered answers an undo
    // before its checker is set up.
    let linter = null;
    if (pieces.some((p) => !p.findings)) {
      linter = await getLinter();
      await prepare(linter, chosen);
    }
    // Pieces not remembered are read in runs of neighbours, one checker call
    // a run: far fewer calls than pieces on a first check, which the
    // checker's memory and time both feel, and still a sign of progress
    // every few thousand characters.
    for (let i = 0; i < pieces.length;) {
      if (pieces[i].findings) { i += 1; continue; }
      let end = i + 1;
      while (end < pieces.length && !pieces[end].findings && pieces[end].to - pieces[i].from <= RUN_CHARS) end += 1;
      await lintRun(linter, text, pieces.slice(i, end), ctx);
      for (let k = i; k < end; k += 1) {
        kept.set(pieces[k].key, pieces[k].findings);
        onProgress();
      }
      i = end;
    }
    const notes = [];
    for (const { from, findings } of pieces) {
      for (const finding of findings) {
        if (!overlaps(union, from + finding.from, from + finding.to)) notes.push(noteOf(finding, from));
      }
    }
    remembered = { settings, pieces: kept };
    notes.sort((a, b) => a.from - b.from || a.to - b.to);
    // note-filters: over the whole text's notes, once they are all in.
    return filterNotes(text, notes);
  }

  // onProgress() is called after each piece the checker reads.
  async function checkEnglish(request, onProgress = () => {}) {
    const req = normalizeRequest(request);
    if ((!req.spelling && !req.grammar) || req.text.trim() === '') return [];
    try {
      return await lintAll(req, onProgress);
    } catch (error) {
      // A trap inside the checker can leave it unusable: start afresh.
      forget();
      throw error;
    }
  }

  // What is remembered, as plain data for the worker that comes next.
  function handOver() {
    if (remembered.settings === null) return null;
    return { settings: remembered.settings, pieces: [...remembered.pieces] };
  }

  // Takes what an ended worker remembered; anything else is ignored, since
  // it only saves reading again.
  function takeOver(given) {
    if (!given || typeof given.settings !== 'string' || !Array.isArray(given.pieces)) return;
    const pieces = new Map();
    for (const entry of given.pieces) {
      if (!Array.isArray(entry) || typeof entry[0] !== 'string' || !Array.isArray(entry[1])) return;
      pieces.set(entry[0], entry[1]);
    }
    remembered = { settings: given.settings, pieces };
  }

  return { checkEnglish, getLinter, handOver, takeOver };
}
