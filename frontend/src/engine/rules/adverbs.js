// Adverbs and intensifiers: single words whose removal is the proposed fix.
import { lowerCaseCopy, ruleActive } from './helpers.js';

export const INTENSIFIERS = Object.freeze([
  'very', 'really', 'extremely', 'quite', 'highly', 'deeply', 'truly', 'utterly', 'totally', 'completely',
  'absolutely', 'simply', 'merely', 'rather',
]);

// Words ending in "ly" that are not adverbs.
export const LY_EXCEPTIONS = Object.freeze([
  'family', 'friendly', 'lovely', 'lonely', 'lively', 'likely', 'only', 'early', 'ugly', 'holy', 'silly',
  'apply', 'supply', 'reply', 'july', 'italy', 'fully', 'ally', 'bully', 'belly', 'chilly', 'daily',
  'dilly', 'dally', 'folly', 'gully', 'hilly', 'jelly', 'rally', 'tally', 'valley', 'fly', 'sly', 'shy',
  'cry', 'dry', 'try',
]);

export const ADVERB_EXPLANATIONS = Object.freeze({
  intensifier: 'Intensifier — check whether it adds useful detail.',
  adverb: 'Possible adverb — check whether it adds useful detail.',
});

const INTENSIFIER_SET = new Set(INTENSIFIERS);
const LY_EXCEPTION_SET = new Set(LY_EXCEPTIONS);
const settingOn = (setting) => setting === true || setting === 'normal' || setting === 'strict';

// "rather than" compares; it does not intensify, and cutting "rather" would
// leave "walk than drive".
const THAN_AFTER = /\s+than(?![\p{L}\p{N}])/iuy;
const comparing = (text, token) => {
  THAN_AFTER.lastIndex = token.to;
  return THAN_AFTER.test(text);
};

// Spans { from, to, kind, word } over the eligible tokens of `text`, by the
// two rules' settings in `config`; an intensifier is never an adverb.
export function findAdverbs(tokens, config, text = '') {
  const rules = (config && config.rules) || {};
  const intensifierOn = settingOn(rules.intensifier);
  const adverbOn = settingOn(rules.adverb);
  const spans = [];
  for (const token of tokens) {
    if (!token.eligible) continue;
    const w = lowerCaseCopy(token.text);
    const span = (kind) => spans.push({ from: token.from, to: token.to, kind, word: token.text });
    if (INTENSIFIER_SET.has(w)) {
      if (intensifierOn && !(w === 'rather' && comparing(text, token))) span('intensifier');
    } else if (adverbOn && w.endsWith('ly') && w.length > 4 && !LY_EXCEPTION_SET.has(w)) {
      span('adverb');
    }
  }
  return spans;
}

// Style rule for the analysis pass (see STYLE_RULES in analyze.js).
export function adverbRule(ctx) {
  if (!ruleActive(ctx, 'adverb') && !ruleActive(ctx, 'intensifier')) return;
  for (const { from, to, kind, word } of findAdverbs(ctx.eligibleTokens, ctx.config, ctx.text)) {
    if (!ctx.allow(kind, from, to, word)) continue;
    ctx.add(ctx.makeIssue({
      ruleId: kind, category: 'adverb', from, to, explanation: ADVERB_EXPLANATIONS[kind], fix: { replacement: '' },
    }));
  }
}
