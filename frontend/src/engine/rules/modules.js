// Every style rule's module, under the name that its entries in profiles.json
// give as "module". The bundle needs static imports, so a new rule adds its
// line here; a unit test fails when this list, the folder and the entries
// disagree.
export * as passive from './passive.js';
export * as adverbs from './adverbs.js';
export * as wordiness from './wordiness.js';
export * as hedges from './hedges.js';
export * as filler from './filler.js';
export * as simpler from './simpler.js';
export * as repeated from './repeated.js';
export * as todo from './todo.js';
