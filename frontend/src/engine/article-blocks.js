// The article's Markdown blocks (headings, paragraphs, quotes, list items,
// code), which the Read view renders and the export and the structure
// report read. Independent of the Markdown scan, whose rules differ in
// places (front matter, fences, underlined headings).
import { splitLines, lineContent, fenceLine, closesFence } from './lines.js';

const HEADING_RE = /^ {0,3}(#{1,6})[ \t]+(.*?)(?:[ \t]+#+)?[ \t]*$/s;
const UNDERLINE_RE = /^ {0,3}(?:=+|-+)\s*$/;
const BREAK_RE = /^ {0,3}(?:-{3,}|\*{3,}|_{3,})\s*$/;
const QUOTE_RE = /^\s*> ?/;
const LIST_RE = /^\s*(?:[-+*]|(\d+)[.)])\s+/;
const CODE_RE = /^(?: {4}|\t)/;

// A block's span runs from the start of its first line to the end of its
// last, the line feed left out and a carriage return kept.
export function articleBlocks(input) {
  const text = typeof input === 'string' ? input : String(input ?? '');
  const blocks = [];
  let frontMatter = false;
  let fence = null; // { char, length, block }
  const last = () => blocks[blocks.length - 1];
  const endsJustBefore = (block, line) => block !== undefined && block.to + 1 === line.start;

  for (const line of splitLines(text)) {
    const content = lineContent(text, line);
    if (line.start === 0 && content === '---') { frontMatter = true; continue; }
    if (frontMatter) { if (content === '---') frontMatter = false; continue; }
    const fenced = fenceLine(content);
    if (fence) {
      fence.block.to = line.end;
      if (closesFence(fence, fenced)) fence = null;
      else fence.block.text += `${content}\n`;
      continue;
    }
    if (fenced) {
      const block = { type: 'code', text: '', from: line.start, to: line.end };
      blocks.push(block);
      fence = { char: fenced.char, length: fenced.length, block };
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
