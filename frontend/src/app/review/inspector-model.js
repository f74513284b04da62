// What the review inspector shows, as pure functions over the rendered
// result and the article: the reviewer's notes, the groups, the category
// counts, the active note, the coverage line and the findings list.
import { RULE_ENTRIES, ruleSettingOn } from '../../engine/config.js';
import { cutUtf16, lastUtf16 } from '../../article/utf16.js';

export const CAT_LABEL = Object.freeze({
  spelling: 'Spelling',
  grammar: 'Grammar',
  sentence: 'Sentence length',
  passive: 'Passive voice',
  adverb: 'Adverb',
  wordiness: 'Wordiness',
  hedge: 'Hedge',
  simpler: 'Simpler word',
  repeated: 'Repeated word',
  paragraph: 'Paragraph',
  length: 'Length',
  todo: 'Placeholder',
  structure: 'Structure',
});

export const REVIEWER_LABEL = Object.freeze({ clarity: 'Clarity', proofread: 'Proofread', structure: 'Structure' });

export const categoryLabel = (category) => (Object.hasOwn(CAT_LABEL, category) ? CAT_LABEL[category] : 'Structure');

const PROOFREAD_CATEGORIES = new Set(['spelling', 'grammar', 'repeated', 'todo']);
const STRUCTURE_CATEGORIES = new Set(['paragraph', 'length']);

export function reviewerNotes(result, reviewer, ignoredRuleIds) {
  const ignored = new Set(ignoredRuleIds || []);
  const issues = result.issues || [];
  let notes;
  if (reviewer === 'proofread') notes = issues.filter((n) => PROOFREAD_CATEGORIES.has(n.category));
  else if (reviewer === 'structure') {
    const report = (result.structure && result.structure.issues) || [];
    notes = [...report, ...issues.filter((n) => STRUCTURE_CATEGORIES.has(n.category))];
  } else notes = issues.filter((n) => !PROOFREAD_CATEGORIES.has(n.category) && !STRUCTURE_CATEGORIES.has(n.category));
  return notes.filter((n) => !ignored.has(n.ruleId));
}

// isKept: note -> boolean. Prompts that are kept go to the kept group only.
export function splitGroups(candidates, isKept) {
  const groups = { remaining: [], prompts: [], dismissed: [] };
  for (const note of candidates) {
    if (isKept(note)) groups.dismissed.push(note);
    else if (note.prompt) groups.prompts.push(note);
    else groups.remaining.push(note);
  }
  return groups;
}

// [{ category, count }] in the order of each category's first note.
export function categoryCounts(list) {
  const counts = new Map();
  for (const note of list) {
    const category = note.category || 'structure';
    counts.set(category, (counts.get(category) || 0) + 1);
  }
  return [...counts].map(([category, count]) => ({ category, count }));
}

export function filterByCategory(list, filter) {
  return filter === 'all' ? list : list.filter((n) => (n.category || 'structure') === filter);
}

// Index of the note to show: the one of the same rule and text nearest to
// the active note, else the first that ends at or after the position.
export function chooseActive(list, activeNote, caret) {
  if (!list.length) return -1;
  const position = activeNote && typeof activeNote.from === 'number' ? activeNote.from : caret || 0;
  if (activeNote && activeNote.ruleId) {
    let best = -1;
    list.forEach((note, i) => {
      if (note.ruleId !== activeNote.ruleId || note.exactText !== activeNote.exactText) return;
      if (best === -1 || Math.abs(note.from - position) < Math.abs(list[best].from - position)) best = i;
    });
    if (best !== -1) return best;
  }
  const after = list.findIndex((note) => note.to >= position);
  return after === -1 ? 0 : after;
}

// Never cuts a surrogate pair: half an emoji would show as a broken glyph.
export function truncate(text, n) {
  const flat = String(text).replace(/\s+/g, ' ');
  return flat.length > n ? `${cutUtf16(flat, n - 1)}…` : flat;
}

// The style rules each reviewer's coverage line names, in its order.
const coverageChecks = (reviewer) => RULE_ENTRIES.filter((rule) => rule.coverage.reviewer === reviewer)
  .sort((a, b) => a.coverage.place - b.coverage.place).map((rule) => [rule.coverage.label, rule.id]);
const CLARITY_CHECKS = coverageChecks('clarity');
const PROOFREAD_CHECKS = coverageChecks('proofread');

// ctx: { result, reviewer, spelling, grammar, ignoredRuleIds, proofreadingStatus }
export function coverageLine(ctx) {
  const { result, reviewer } = ctx;
  const ignored = ctx.ignoredRuleIds || [];
  const isIgnored = (id) => ignored.includes(id);
  const language = result.metrics && result.metrics.language;
  const english = !(language && language.englishLikely === false);
  const rules = (result.config && result.config.rules) || {};
  // The engine's own test, so hedge counts only at "note" and "strict".
  const on = (id) => !isIgnored(id) && ruleSettingOn(id, rules[id]);
  const entries = [];
  if (reviewer === 'proofread') {
    if (ctx.spelling) entries.push('bundled spelling');
    if (ctx.grammar) entries.push('bundled grammar');
    for (const [label, id] of PROOFREAD_CHECKS) if (english && on(id)) entries.push(label);
  } else if (reviewer === 'structure') {
    if (!isIgnored('heading-gap')) entries.push('heading hierarchy');
    if (!isIgnored('long-paragraph') && !isIgnored('paragraph-long')) entries.push('paragraph observations');
    entries.push('section lengths');
    if (!isIgnored('character-budget') && !isIgnored('message-paragraphs')) entries.push('document length observations');
    entries.push('optional author questions (separate)');
  } else if (english) {
    for (const [label, id] of CLARITY_CHECKS) if (on(id)) entries.push(label);
    if (!(isIgnored('sentence-long-yellow') && isIgnored('sentence-long-red'))) entries.push('sentence observations');
  }
  let line = entries.length ? `Checks enabled: ${entries.join(', ')}.` : 'No automated checks enabled in this pass.';
  if (reviewer === 'proofread') line += ` ${ctx.proofreadingStatus}`;
  if (!english && reviewer !== 'structure') line += ' English heuristic checks are paused for this text.';
  return `${line} Article exclusions apply.`;
}

// The muted text of an empty note area.
export function emptyNoteText({ filter, groupBeforeFilter, group, keptHasNonPrompt }) {
  if (filter !== 'all' && groupBeforeFilter.length) return 'No notes in this category. Change the filter in Options.';
  if (group === 'dismissed') return 'No dismissed notes.';
  if (group === 'prompts') return 'No self-review prompts for this article.';
  if (keptHasNonPrompt) return 'No remaining findings. Your dismissed notes are kept separately.';
  return 'No findings from the checks listed in this pass. This does not assess meaning or publication readiness.';
}

// The surrounding context of a note: from the last blank-line pair that
// begins before the note to 600 units after it.
export function surroundingContext(text, from, to) {
  const pair = text.lastIndexOf('\n\n', Math.max(0, from - 1));
  const start = pair === -1 || pair >= from ? 0 : pair;
  return cutUtf16(text.slice(start), to + 600 - start);
}

// The up to 70 units of the note's text that end at a break, trimmed.
export function breakOptionLabel(exactText, at) {
  return `After: ${lastUtf16(exactText.slice(0, at), 70).trim()}`;
}

const SPELLING_WORD = /^[\p{L}]+(?:['’][\p{L}]+)*$/u;
export const isSingleWord = (text) => SPELLING_WORD.test(text);

export const FINDINGS_PAGE = 50;

// The rows of the findings list: the first `limit` notes of the shown list,
// and whether "Show more notes" is offered.
export function findingRows(list, limit, selectedIssue) {
  const rows = list.slice(0, limit).map((note, index) => ({
    index,
    id: `finding-${index}`,
    text: `${note.prompt ? 'Prompt: ' : ''}${truncate(note.exactText || note.explanation || '', 100)}`,
    label: note.prompt ? 'Prompt' : categoryLabel(note.category),
    current: index === selectedIssue,
  }));
  return { rows, more: list.length > limit };
}
