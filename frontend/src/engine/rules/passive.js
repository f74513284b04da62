// Passive voice: an auxiliary followed, within one prose sentence, by a past
// participle (was written, will have been finished). A word-list heuristic,
// not a parse; it notes only what its lists allow.

export const BE_FORMS = Object.freeze([
  'am', 'is', 'are', 'was', 'were', 'be', 'been', 'being', "isn't", "aren't", "wasn't", "weren't",
]);
export const BE_PROGRESSIVE_PREFIX = Object.freeze([
  'am', 'is', 'are', 'was', 'were', "isn't", "aren't", "wasn't", "weren't",
]);
export const GET_FORMS = Object.freeze(['get', 'gets', 'got', 'getting', 'gotten']);
export const HAVE_FORMS = Object.freeze(['has', 'have', 'had', "hasn't", "haven't", "hadn't"]);
export const MODAL_FORMS = Object.freeze([
  'will', 'would', 'shall', 'should', 'may', 'might', 'must', 'can', 'could', "won't", "wouldn't",
  "shan't", "shouldn't", "mightn't", "mustn't", "can't", 'cannot', "couldn't",
]);
export const ADVERB_SKIP = Object.freeze([
  'not', 'already', 'always', 'never', 'often', 'usually', 'recently', 'just', 'still', 'also', 'even',
  'really', 'very', 'quite',
]);
export const IRREGULAR = Object.freeze([
  'written', 'sent', 'reviewed', 'approved', 'delayed', 'built', 'broken', 'chosen', 'done', 'drawn',
  'driven', 'eaten', 'fallen', 'forgotten', 'given', 'grown', 'hidden', 'known', 'taken', 'taught',
  'thought', 'told', 'understood', 'paid', 'made', 'found', 'heard', 'held', 'kept', 'left', 'lost',
  'meant', 'met', 'sold', 'spent', 'stood', 'stuck', 'struck', 'sworn', 'swept', 'torn', 'worn',
  'collected', 'measured', 'considered', 'used', 'shown', 'proven', 'established', 'compared', 'based',
  'included', 'involved', 'required', 'performed', 'obtained', 'achieved', 'observed', 'noted',
  'reported', 'recorded', 'created', 'tested', 'selected', 'affected', 'accepted', 'expected',
]);
export const ADJECTIVE_EXCLUSIONS = Object.freeze([
  'tired', 'married', 'bored', 'interested', 'surprising', 'surprised', 'interesting', 'excited',
  'worried', 'pleased', 'delighted', 'ashamed', 'running', 'need', 'seed', 'speed', 'feed', 'breed',
  'bleed', 'creed', 'greed', 'weed', 'reed', 'deed', 'steed', 'tweed', 'sled', 'hundred', 'sacred',
  'wicked', 'naked', 'hatred', 'kindred', 'proceed', 'succeed', 'exceed', 'indeed', 'crowded',
  'unprecedented', 'outdated', 'complicated', 'sophisticated', 'scared', 'confused', 'disappointed',
  'frustrated', 'embarrassed', 'exhausted', 'amazed', 'frightened', 'terrified', 'stressed', 'depressed',
]);

const BE = new Set(BE_FORMS);
const BE_PROGRESSIVE = new Set(BE_PROGRESSIVE_PREFIX);
const GET = new Set(GET_FORMS);
const HAVE = new Set(HAVE_FORMS);
const MODAL = new Set(MODAL_FORMS);
const SKIP = new Set(ADVERB_SKIP);
const IRREGULAR_SET = new Set(IRREGULAR);
const ADJECTIVES = new Set(ADJECTIVE_EXCLUSIONS);
const PERFECT = new Set(['been', 'got', 'gotten']);
const AUXILIARIES = new Set([...BE_FORMS, ...GET_FORMS, ...HAVE_FORMS, ...MODAL_FORMS]);
const CLAUSE_BREAK_RE = /[.;:!?]/;

export const PASSIVE_EXPLANATION = 'Possible passive voice. If the actor matters, name them.';

const isParticiple = (word) => IRREGULAR_SET.has(word) || (/^[a-z]+$/.test(word) && word.endsWith('ed') && word.length > 3);

// At most three adverbs in a row are passed over.
function skipAdverbs(words, from) {
  let p = from;
  while (p < words.length && p - from < 3 && SKIP.has(words[p])) p += 1;
  return p;
}

// Position of the participle candidate after the auxiliary at i, or -1.
function candidateAfter(words, i) {
  const skip = (from) => skipAdverbs(words, from);
  const w = words[i];
  if (!AUXILIARIES.has(w)) return -1;
  const j = i + 1;
  let p;
  if (BE.has(w)) {
    p = skip(j);
    if (BE_PROGRESSIVE.has(w) && words[j] === 'being') p = skip(j + 1);
  } else if (GET.has(w)) {
    p = skip(j);
  } else if (HAVE.has(w)) {
    p = skip(j);
    if (!PERFECT.has(words[p])) return -1;
    p = skip(p + 1);
    if (words[p] === 'being') p = skip(p + 1);
  } else if (MODAL.has(w)) {
    p = skip(j);
    if (p >= words.length) return -1;
    if (words[p] === 'be' || words[p] === 'get') {
      p = skip(p + 1);
    } else if (words[p] === 'have') {
      p = skip(p + 1);
      if (!PERFECT.has(words[p])) return -1;
      p = skip(p + 1);
    } else {
      return -1;
    }
    if (words[p] === 'being') p = skip(p + 1);
  } else {
    return -1;
  }
  return p < words.length ? p : -1;
}

// `sentences`: prose sentences, each with `tokens`, its eligible tokens in
// text order. Returns { from, to } spans in sentence order, then text order.
export function findPassive(text, sentences) {
  const spans = [];
  for (const sentence of sentences) {
    const tokens = sentence.tokens;
    const words = tokens.map((t) => {
      const word = t.text.toLowerCase();
      return word.indexOf('\u2019') === -1 ? word : word.replace(/\u2019/g, "'");
    });
    let i = 0;
    while (i < words.length) {
      const c = candidateAfter(words, i);
      if (c === -1 || ADJECTIVES.has(words[c]) || !isParticiple(words[c])
        || CLAUSE_BREAK_RE.test(text.slice(tokens[i].to, tokens[c].from))) {
        i += 1;
        continue;
      }
      spans.push({ from: tokens[i].from, to: tokens[c].to });
      i = c + 1;
    }
  }
  return spans;
}

export function notes(pass) {
  if (!pass.ruleActive('passive')) return [];
  const found = [];
  for (const { from, to } of findPassive(pass.text, pass.proseSentences)) {
    if (pass.allow('passive', from, to)) {
      found.push(pass.note({ ruleId: 'passive', category: 'passive', from, to, explanation: PASSIVE_EXPLANATION }));
    }
  }
  return found;
}
