// The article model.

// ---------------------------------------------------------------------------
// Engine half: Markdown blocks of an article, its structure report, the edit
// that applying a note makes, and the dismissal keys of earlier versions.
// Pure functions over the text; they run in the page, the worker and tests.
// ---------------------------------------------------------------------------
import {
  proseQuoteRanges, structuralMarkupRanges, paragraphBreakOptions, breakContext,
} from '../engine/rules/sentences.js';

const FENCE_RE = /^ {0,3}(`{3,}|~{3,})(.*)$/s;
const HEADING_RE = /^ {0,3}(#{1,6})[ \t]+(.*?)(?:[ \t]+#+)?[ \t]*$/s;
const UNDERLINE_RE = /^ {0,3}(?:=+|-+)\s*$/;
const BREAK_RE = /^ {0,3}(?:-{3,}|\*{3,}|_{3,})\s*$/;
const QUOTE_RE = /^\s*> ?/;
const LIST_RE = /^\s*(?:[-+*]|(\d+)[.)])\s+/;
const CODE_RE = /^(?: {4}|\t)/;

// Lines cut after every line feed; `end` leaves out the line feed but keeps a
// carriage return, `content` leaves out both.
function articleLines(text) {
  const lines = [];
  let start = 0;
  while (start < text.length) {
    const feed = text.indexOf('\n', start);
    const end = feed === -1 ? text.length : feed;
    const raw = text.slice(start, end);
    lines.push({ start, end, content: raw.endsWith('\r') ? raw.slice(0, -1) : raw });
    start = end + 1;
  }
  return lines;
}

export function articleBlocks(input) {
  const text = typeof input === 'string' ? input : String(input ?? '');
  const blocks = [];
  let frontMatter = false;
  let fence = null; // { char, length, block }
  const last = () => blocks[blocks.length - 1];
  const endsJustBefore = (block, line) => block !== undefined && block.to + 1 === line.start;

  for (const line of articleLines(text)) {
    const { content } = line;
    if (line.start === 0 && content === '---') { frontMatter = true; continue; }
    if (frontMatter) { if (content === '---') frontMatter = false; continue; }
    const fenceLine = FENCE_RE.exec(content);
    if (fence) {
      fence.block.to = line.end;
      if (fenceLine && fenceLine[1][0] === fence.char && fenceLine[1].length >= fence.length
        && fenceLine[2].trim() === '') fence = null;
      else fence.block.text += `${content}\n`;
      continue;
    }
    if (fenceLine) {
      const block = { type: 'code', text: '', from: line.start, to: line.end };
      blocks.push(block);
      fence = { char: fenceLine[1][0], length: fenceLine[1].length, block };
      continue;
    }
    if (content.trim() === '') continue;
    const heading = HEADING_RE.exec(content);
    if (heading) {
      blocks.push({ type: 'heading', text: heading[2].trim(), from: line.start, to: line.end, level: heading[1].length });
      continue;
    }
    const previous = last();
    if (UNDERLINE_RE.test(content) && previous && previous.type === 'paragraph'
      && !previous.text.includes('\n') && endsJustBefore(previous, line)) {
      previous.type = 'heading';
      previous.to = line.end;
      previous.level = content.trim()[0] === '=' ? 1 : 2;
      continue;
    }
    if (BREAK_RE.test(content)) continue;

    let block;
    const quote = QUOTE_RE.exec(content);
    const item = quote ? null : LIST_RE.exec(content);
    if (quote) {
      block = { type: 'quote', text: content.slice(quote[0].length) };
    } else if (item) {
      block = item[1] === undefined
        ? { type: 'list', text: content.slice(item[0].length) }
        : { type: 'ordered', text: content.slice(item[0].length), number: Number(item[1]) };
    } else if (CODE_RE.test(content)) {
      block = { type: 'code', text: content.replace(CODE_RE, '') };
    } else {
      block = { type: 'paragraph', text: content };
    }
    if (block.type !== 'list' && block.type !== 'ordered' && previous && previous.type === block.type
      && endsJustBefore(previous, line)) {
      previous.text += `\n${block.text}`;
      previous.to = line.end;
      continue;
    }
    const { type, text: blockText, number } = block;
    blocks.push(number === undefined
      ? { type, text: blockText, from: line.start, to: line.end }
      : { type, text: blockText, from: line.start, to: line.end, number });
  }
  return blocks;
}

// Words of the structure report: apostrophes join, hyphens separate.
const REPORT_WORD_RE = /[\p{L}\p{N}]+(?:['\u2019][\p{L}\p{N}]+)*/gu;
const reportWords = (text) => (text.match(REPORT_WORD_RE) || []).length;

const ATX_PREFIX_RE = /^( {0,3})(#{1,6})(?=[ \t])/;
const DASH_UNDERLINE_RE = /^( *)(-+)/;
const OPENING_PROMPT = 'Self-review prompt: does this opening tell your intended reader what the article '
  + 'will explore? This is a question, not a detected problem.';

function structureNote(text, ruleId, from, to, explanation, extra = {}) {
  return {
    ruleId, category: 'structure', severity: 'info', from, to,
    exactText: text.slice(from, to), explanation, prompt: false, ...extra,
  };
}

// The heading with its "#" run set to `level` signs, or, for an underlined
// heading, its "-" underline turned into as many "="; all else stays.
function headingFix(exactText, level) {
  const atx = ATX_PREFIX_RE.exec(exactText);
  if (atx) return `${atx[1]}${'#'.repeat(level)}${exactText.slice(atx[0].length)}`;
  const lineStart = exactText.lastIndexOf('\n') + 1;
  const underline = exactText.slice(lineStart);
  return exactText.slice(0, lineStart) + underline.replace(DASH_UNDERLINE_RE, (_, indent, run) => indent + '='.repeat(run.length));
}

export function structureReport(input, paragraphWords, hasTitle = false) {
  const text = typeof input === 'string' ? input : String(input ?? '');
  const limit = typeof paragraphWords === 'number' && Number.isFinite(paragraphWords) ? paragraphWords : 120;
  const blocks = articleBlocks(text);
  const context = breakContext(proseQuoteRanges(text), structuralMarkupRanges(text));
  const headings = blocks.filter((b) => b.type === 'heading');

  const sections = [{ title: 'Opening', from: 0, to: headings.length ? headings[0].from : text.length, words: 0 }];
  headings.forEach((h, i) => sections.push({
    title: h.text, from: h.from, to: i + 1 < headings.length ? headings[i + 1].from : text.length, words: 0,
  }));
  let section = 0;
  for (const block of blocks) {
    while (section + 1 < sections.length && sections[section + 1].from <= block.from) section += 1;
    if (block.type !== 'heading' && block.type !== 'code') sections[section].words += reportWords(block.text);
  }

  const issues = [];
  let expected = hasTitle === true ? 1 : 0;
  for (const h of headings) {
    if (h.level > expected + 1) {
      const next = expected + 1;
      const exactText = text.slice(h.from, h.to);
      issues.push(structureNote(text, 'heading-gap', h.from, h.to,
        `Heading level ${h.level} skips level ${next}. Consider a consistent hierarchy.`,
        { fix: { replacement: headingFix(exactText, next) } }));
    }
    expected = h.level;
  }
  for (const block of blocks) {
    if (block.type !== 'paragraph') continue;
    const words = reportWords(block.text);
    if (words <= limit) continue;
    const paragraph = text.slice(block.from, block.to);
    issues.push(structureNote(text, 'long-paragraph', block.from, block.to,
      `This paragraph has ${words} words (profile threshold: ${limit}). Choose a sentence boundary if a break `
      + 'would help the idea develop, or keep the paragraph intact.',
      { breakOptions: paragraphBreakOptions(paragraph, block.from, text, context) }));
  }
  const opening = blocks.find((b) => b.type === 'paragraph');
  if (opening) {
    issues.push(structureNote(text, 'opening-prompt', opening.from, opening.to, OPENING_PROMPT, { prompt: true }));
  }
  issues.sort((a, b) => a.from - b.from || a.to - b.to);

  return {
    headings,
    sections: sections[0].words > 0 ? sections : sections.slice(1),
    issues,
  };
}

const isBlank = (ch) => ch === ' ' || ch === '\t';

export function correctionForIssue(text, issue) {
  if (typeof text !== 'string' || !issue || typeof issue !== 'object' || !issue.fix) return null;
  const { replacement } = issue.fix;
  let { from, to } = issue;
  if (typeof replacement !== 'string' || !Number.isInteger(from) || !Number.isInteger(to)) return null;
  if (from < 0 || to <= from || to > text.length || text.slice(from, to) !== issue.exactText) return null;
  // A removed word takes one neighbouring space or tab with it, but never
  // the space before a line break.
  if (replacement === '' && issue.fix.consumeAdjacentSpace !== false) {
    if (isBlank(text[to])) to += 1;
    else if (isBlank(text[from - 1]) && text[to] !== '\n') from -= 1;
  }
  const expectedText = text.slice(from, to);
  if (expectedText === replacement) return null;
  return { from, to, expectedText, replacement };
}

// Earlier versions stored these keys in articles' dismissedNotes; they must
// stay byte for byte the same, which JSON.stringify's escaping gives.
export function dismissalKey(issue, input) {
  const text = typeof input === 'string' ? input : String(input ?? '');
  const note = issue && typeof issue === 'object' ? issue : {};
  const start = Number(note.from) || 0;
  const end = Number(note.to) || 0;
  const pairBefore = text.lastIndexOf('\n\n', Math.max(0, start - 1));
  const paragraphStart = pairBefore === -1 ? 0 : pairBefore + 2;
  const pairAfter = text.indexOf('\n\n', end);
  const paragraphEnd = pairAfter === -1 ? text.length : pairAfter;
  // A missing value becomes null.
  return JSON.stringify([note.ruleId || note.category, text.slice(paragraphStart, paragraphEnd), note.exactText, note.explanation]);
}

// ------------------------------ end of engine half ------------------------------

// ---------------------------------------------------------------------------
// Model half: the export text of an article and the library backup check.
// The working copy lives with the working material in editorial.js.
// ---------------------------------------------------------------------------
import { tsDisplay } from './text-state.js';

export { validateLibraryBackup, LIBRARY_BACKUP_APP, LIBRARY_BACKUP_VERSION } from './library-backup.js';

// The title as one line: runs of line breaks become one space, ends trimmed.
function cleanTitle(title) {
  return typeof title === 'string' ? title.replace(/[\r\n]+/g, ' ').trim() : '';
}

export function exportArticle(title, body, options = {}) {
  const { headline = true, markdown = true } = options ?? {};
  const text = typeof body === 'string' ? body : '';
  const clean = cleanTitle(title);
  if (!headline || clean === '') return text;
  // Judged on the displayed text, so a body with CR-only line endings is read
  // line by line like any other; the export keeps the canonical body.
  const [first] = articleBlocks(tsDisplay(text));
  if (first && first.type === 'heading' && first.level === 1 && first.text === clean) return text;
  return `${markdown ? '# ' : ''}${clean}\n\n${text}`;
}
