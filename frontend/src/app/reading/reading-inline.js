// The inline Markdown subset of the Read view as a list of tokens: pure, so
// the page and the tests share it. No form spans a line break and forms do
// not nest: an element's content is plain text.

const FORMS = [
  { type: 'image', re: /!\[([^\]\n]+)\]\(([^)\n]*)\)/y },
  { type: 'link', re: /\[([^\]\n]+)\]\(([^)\n]*)\)/y },
  { type: 'code', re: /`([^`\n]+)`/y },
  { type: 'strong', re: /\*\*([^*\n]+)\*\*/y },
  { type: 'strong', re: /__([^_\n]+)__/y },
  { type: 'em', re: /\*([^*\n]+)\*/y },
  // Not inside a word; the look-behind reads a whole character, so a letter
  // outside the Basic Multilingual Plane counts as a letter too.
  { type: 'em', re: /(?<![\p{L}\p{N}_])_([^_\n]+)_(?![\p{L}\p{N}_])/uy },
];
const CANDIDATE = /[!\[`*_]/g;

function matchAt(text, at) {
  for (const form of FORMS) {
    form.re.lastIndex = at;
    const m = form.re.exec(text);
    if (!m) continue;
    const token = form.type === 'image' || form.type === 'link'
      ? { type: form.type, text: m[1], destination: m[2] }
      : { type: form.type, text: m[1] };
    return { token, end: at + m[0].length };
  }
  return null;
}

// [{ type: "text" | "image" | "link" | "code" | "strong" | "em", text, destination? }]
export function inlineTokens(text) {
  const tokens = [];
  let plainFrom = 0;
  CANDIDATE.lastIndex = 0;
  let m;
  while ((m = CANDIDATE.exec(text)) !== null) {
    const found = matchAt(text, m.index);
    if (!found) continue;
    if (m.index > plainFrom) tokens.push({ type: 'text', text: text.slice(plainFrom, m.index) });
    tokens.push(found.token);
    plainFrom = found.end;
    CANDIDATE.lastIndex = found.end;
  }
  if (plainFrom < text.length) tokens.push({ type: 'text', text: text.slice(plainFrom) });
  return tokens;
}
