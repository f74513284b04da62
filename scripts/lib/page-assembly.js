// Putting the page together from its markup template, style sheet, policy
// and inline scripts, and the checks that make a bad page fail the build.
import { createHash } from 'node:crypto';

const PLACEHOLDERS = ['{{content-security-policy}}', '{{style}}', '{{scripts}}'];
const NONCE_PLACEHOLDER = '__SHELL_STYLE_NONCE__';
export const ADAPTER_ELEMENT = '<script src="./shell-adapter.js"></script>';
const INLINE_SCRIPT = /<script>([\s\S]*?)<\/script>/g;

export class PageBuildError extends Error {}

// A script inside the page must not end its element early or open an HTML
// comment, which the parser would act on before any script runs.
export function assertInlineSafe(label, text) {
  if (/<\/script/i.test(text)) throw new PageBuildError(`${label} contains "</script"`);
  if (text.includes('<!--')) throw new PageBuildError(`${label} contains "<!--"`);
}

function attributeText(text) {
  return text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;');
}

// The page: `scripts` are the texts of the four inline scripts in order;
// with `adapter` the host's adapter script element follows them.
export function renderPage(template, { policy, style, scripts, adapter }) {
  for (const mark of PLACEHOLDERS) {
    if (template.split(mark).length !== 2) throw new PageBuildError(`the page template must hold ${mark} once`);
  }
  if (/[\r\n]/.test(policy) || policy.length === 0) throw new PageBuildError('the content-security policy must be one line');
  if (/<\/style/i.test(style)) throw new PageBuildError('the style sheet contains "</style"');
  if (scripts.length !== 4) throw new PageBuildError(`the page needs four inline scripts, got ${scripts.length}`);
  scripts.forEach((text, i) => assertInlineSafe(`inline script ${i + 1}`, text));
  const elements = scripts.map((text) => `<script>${text}</script>`);
  if (adapter) elements.push(ADAPTER_ELEMENT);
  return template
    .replace(PLACEHOLDERS[0], () => attributeText(policy))
    .replace(PLACEHOLDERS[1], () => style)
    .replace(PLACEHOLDERS[2], () => elements.join('\n'));
}

// The texts of the inline scripts exactly as they stand between the tags.
export function inlineScripts(html) {
  return [...html.matchAll(INLINE_SCRIPT)].map((m) => m[1]);
}

// A policy hash source over the UTF-8 bytes of a script.
export function scriptDigest(text) {
  const hash = createHash('sha256').update(typeof text === 'string' ? Buffer.from(text, 'utf8') : text);
  return `'sha256-${hash.digest('base64')}'`;
}

function markupOnly(html) {
  return html
    .replace(/<script\b[^>]*>[\s\S]*?<\/script>/gi, '')
    .replace(/<style\b[^>]*>[\s\S]*?<\/style>/gi, '');
}

// Id -> how many elements of the markup carry it.
export function markupIds(html) {
  const counts = new Map();
  for (const m of markupOnly(html).matchAll(/\sid="([^"]*)"/g)) counts.set(m[1], (counts.get(m[1]) || 0) + 1);
  return counts;
}

// Ids a script names: the literal arguments of the page's lookups
// (`byId("…")`, `getElementById("…")`, `click("…")`, `openPanel("…", "…")`,
// `closePanel("…")`, `elementIds("…", …)`).
export function scriptIds(text) {
  const ids = new Set();
  const calls = /\b(?:byId|getElementById|click|openPanel|closePanel|elementIds)\d*\(((?:\s*"[^"\\]*"\s*,?)+)\s*\)?/g;
  for (const call of text.matchAll(calls)) {
    for (const literal of call[1].matchAll(/"([^"\\]*)"/g)) ids.add(literal[1]);
  }
  return ids;
}

// Everything that makes the built page wrong, as readable lines.
export function pageProblems(html, scriptTexts) {
  const problems = [];
  const ids = markupIds(html);
  for (const [id, n] of ids) if (n > 1) problems.push(`id "${id}" appears ${n} times in the markup`);
  for (const text of scriptTexts) {
    for (const id of scriptIds(text)) if (!ids.has(id)) problems.push(`a script uses id "${id}", which the markup lacks`);
  }
  const markup = markupOnly(html);
  const refs = /\s(for|aria-labelledby|aria-describedby|aria-controls|data-close)="([^"]*)"|\shref="#([^"]*)"/g;
  for (const m of markup.matchAll(refs)) {
    const names = m[3] !== undefined ? [m[3]] : m[2].split(/\s+/).filter(Boolean);
    for (const id of names) if (!ids.has(id)) problems.push(`${m[1] || 'href'} names "${id}", which the markup lacks`);
  }
  for (const m of markup.matchAll(/<[a-z][^>]*\s(on[a-z]+|style)\s*=/gi)) problems.push(`the markup carries a ${m[1]} attribute`);
  const styles = html.match(/<style\b[^>]*>/gi) || [];
  if (styles.length !== 1 || styles[0] !== `<style nonce="${NONCE_PLACEHOLDER}">`) {
    problems.push(`the page needs exactly one <style nonce="${NONCE_PLACEHOLDER}"> element`);
  }
  // The host puts its nonce in place of every occurrence, so one inside a
  // script would change that script after its digest was taken.
  if (html.split(NONCE_PLACEHOLDER).length !== 2) problems.push(`${NONCE_PLACEHOLDER} may appear only in the style element`);
  return problems;
}
