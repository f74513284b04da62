// The Read view's renderer: the article as a document of blocks, filled in
// with text nodes only. It never loads an image or follows a link.
import { inlineTokens } from './reading-inline.js';
import { pageEngine } from '../common/engine.js';

const INLINE_TAG = { code: 'code', strong: 'strong', em: 'em' };

function el(tag, text) {
  const node = document.createElement(tag);
  if (text !== undefined) node.textContent = text;
  return node;
}

function linkDisclosure(token) {
  const details = el('details');
  details.className = 'source-link';
  const summary = el('summary', token.text);
  summary.setAttribute('aria-label', `${token.text} — inspect link destination`);
  const target = el('span', token.destination || 'No destination');
  target.className = 'link-target';
  details.append(summary, target);
  return details;
}

export function appendInline(parent, text) {
  for (const token of inlineTokens(text)) {
    if (token.type === 'text') parent.append(document.createTextNode(token.text));
    else if (token.type === 'image') {
      const span = el('span', `Image omitted: ${token.text} (${token.destination})`);
      span.className = 'image-placeholder';
      parent.append(span);
    } else if (token.type === 'link') parent.append(linkDisclosure(token));
    else parent.append(el(INLINE_TAG[token.type], token.text));
  }
}

function placed(node, block) {
  node.dataset.from = String(block.from);
  node.dataset.to = String(block.to);
  return node;
}

const BLOCK_TAG = { quote: 'blockquote', paragraph: 'p', code: 'pre' };

// text: the displayed text; title and headline: the article's title and
// whether "Include headline" is on.
export function renderDocument(target, { text, title, headline }) {
  target.replaceChildren();
  // The engine script's blocks: the page does not carry a second copy.
  const blocks = pageEngine().articleBlocks(text);
  const first = blocks[0];
  const titleIsHeading = first && first.type === 'heading' && first.level === 1 && first.text === title;
  if (headline !== false && title && !titleIsHeading) {
    const h1 = el('h1', title);
    h1.dataset.from = '0';
    target.append(h1);
  }
  let list = null;
  let listType = '';
  let expected = 0;
  for (const block of blocks) {
    if (block.type === 'list' || block.type === 'ordered') {
      if (!list || listType !== block.type) {
        list = el(block.type === 'list' ? 'ul' : 'ol');
        listType = block.type;
        if (block.type === 'ordered') {
          list.setAttribute('start', String(block.number === 0 ? 1 : block.number));
          expected = block.number;
        }
        target.append(list);
      }
      const item = placed(el('li'), block);
      if (block.type === 'ordered') {
        if (block.number !== expected) item.setAttribute('value', String(block.number));
        expected = (block.number === 0 ? 1 : block.number) + 1;
      }
      appendInline(item, block.text);
      list.append(item);
      continue;
    }
    list = null;
    const node = placed(el(block.type === 'heading' ? `h${block.level}` : BLOCK_TAG[block.type] || 'p'), block);
    if (block.type === 'code') node.textContent = block.text;
    else appendInline(node, block.text);
    target.append(node);
  }
  if (!blocks.length && text) target.append(document.createTextNode(text));
}
