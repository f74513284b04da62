// The structure report of an article: its outline, the words of each
// section, and the structure notes (skipped heading levels, long paragraphs
// with break proposals, the self-review prompt on the opening).
import { documentFor } from './document.js';
import { countWordRuns } from './rules/helpers.js';
import { paragraphBreakOptions, breakContext } from './proposals/paragraph-breaks.js';

// Words of the structure report: apostrophes join, hyphens separate.
const reportWords = (text) => countWordRuns(text, 0, text.length, true);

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

// `document`, when given, is the pass's document of the same text, whose
// scans the report then shares.
export function structureReport(input, paragraphWords, hasTitle = false, document = null) {
  const text = typeof input === 'string' ? input : String(input ?? '');
  const limit = typeof paragraphWords === 'number' && Number.isFinite(paragraphWords) ? paragraphWords : 120;
  const doc = documentFor(text, document);
  const { blocks } = doc;
  const context = breakContext(doc.quotes, doc.markup);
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
