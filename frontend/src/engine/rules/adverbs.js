// Adverbs and intensifiers: single words whose removal is the proposed fix.
import { lowerCaseCopy } from './helpers.js';
import { ruleSettingOn } from '../config.js';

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

// Adverbs that negate or nearly negate what they qualify: "rarely close"
// without "rarely" says the opposite, so their notes offer no removal.
export const NEGATING_ADVERBS = Object.freeze([
  'rarely', 'hardly', 'barely', 'scarcely', 'seldom', 'infrequently', 'nearly',
]);

export const ADVERB_EXPLANATIONS = Object.freeze({
  intensifier: 'Intensifier — check whether it adds useful detail.',
  adverb: 'Possible adverb — check whether it adds useful detail.',
});

const INTENSIFIER_SET = new Set(INTENSIFIERS);
const LY_EXCEPTION_SET = new Set(LY_EXCEPTIONS);
const NEGATING_SET = new Set(NEGATING_ADVERBS);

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
  const intensifierOn = ruleSettingOn('intensifier', rules.intensifier);
  const adverbOn = ruleSettingOn('adverb', rules.adverb);
  const spans = [];
  for (const token of tokens) {
    if (!token.eligible) continue;
    const w = lowerCaseCopy(token.text);
    let kind = null;
    if (INTENSIFIER_SET.has(w)) {
      if (intensifierOn && !(w === 'rather' && comparing(text, token))) kind = 'intensifier';
    } else if (adverbOn && w.endsWith('ly') && w.length > 4 && !LY_EXCEPTION_SET.has(w)) {
      kind = 'adverb';
    }
    if (kind !== null) spans.push({ from: token.from, to: token.to, kind, word: token.text });
  }
  return spans;
}

// Notes of both rules, intensifier and adverb.
export function notes(pass) {
  if (!pass.ruleActive('adverb') && !pass.ruleActive('intensifier')) return [];
  const found = [];
  for (const { from, to, kind, word } of findAdverbs(pass.eligibleTokens, pass.config, pass.text)) {
    if (!pass.allow(kind, from, to, word)) continue;
    const fix = NEGATING_SET.has(lowerCaseCopy(word)) ? null : { replacement: '' };
    found.push(pass.note({ ruleId: kind, category: 'adverb', from, to, explanation: ADVERB_EXPLANATIONS[kind], fix }));
  }
  return found;
}
