// The pass's rules. A rule is a module whose `notes(pass)` returns its notes
// from the shared pass context (pass.js); a style rule's id, settings and
// presets are its entry in profiles.json.
import * as passive from './passive.js';
import * as adverbs from './adverbs.js';
import * as wordiness from './wordiness.js';
import * as hedges from './hedges.js';
import * as filler from './filler.js';
import * as simpler from './simpler.js';
import * as repeated from './repeated.js';
import * as todo from './todo.js';
import * as longSentences from './long-sentences.js';
import * as paragraphLength from './paragraph-length.js';

// Run in this order, and only while the text reads as English.
export const STYLE_RULES = Object.freeze([passive, adverbs, wordiness, hedges, filler, simpler, repeated, todo]);

// Run after them on every text; the language guess already leaves its
// sentences unmarked.
export const LENGTH_RULES = Object.freeze([longSentences, paragraphLength]);
