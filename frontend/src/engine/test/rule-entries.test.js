import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import { RULE_ENTRIES, ruleSettingAllowed } from '../config.js';
import * as STYLE_MODULES from '../rules/modules.js';
import { LENGTH_RULES, STYLE_RULES } from '../rules/index.js';

const RULES_DIR = new URL('../rules/', import.meta.url);
const NOT_RULES = new Set(['helpers.js', 'index.js', 'modules.js']);

test('every rule module is listed, and every listed module is named by a rule entry', async () => {
  const listed = new Set(Object.values(STYLE_MODULES));
  const files = readdirSync(RULES_DIR).filter((name) => name.endsWith('.js') && !NOT_RULES.has(name));
  for (const file of files) {
    const rule = await import(new URL(file, RULES_DIR));
    assert.equal(typeof rule.notes, 'function', `${file} has notes(pass)`);
    assert.ok(listed.has(rule) || LENGTH_RULES.includes(rule), `${file} is in rules/modules.js`);
  }
  const named = new Set(RULE_ENTRIES.map((entry) => entry.module));
  for (const name of Object.keys(STYLE_MODULES)) assert.ok(named.has(name), `an entry in profiles.json runs "${name}"`);
  for (const entry of RULE_ENTRIES) assert.ok(Object.hasOwn(STYLE_MODULES, entry.module), `"${entry.id}" names a module`);
});

test('the style rules run once each, in the order of their entries', () => {
  assert.deepEqual(STYLE_RULES.map((rule) => Object.keys(STYLE_MODULES).find((name) => STYLE_MODULES[name] === rule)),
    ['passive', 'adverbs', 'wordiness', 'hedges', 'filler', 'simpler', 'repeated', 'todo']);
});

test('every rule entry holds what the engine and the page read', () => {
  const places = new Set();
  for (const rule of RULE_ENTRIES) {
    const { id, labels, coverage } = rule;
    assert.match(id, /^[a-z][a-z-]*$/);
    assert.ok(ruleSettingAllowed(id, rule.preset), `${id}: its kind takes the preset`);
    assert.equal(typeof labels.rule, 'string', `${id}: label of the ignored-rule lists`);
    // Only the plain switches get a Settings row from their label; hedge has a control of its own.
    assert.equal(typeof labels.switch, rule.settings === 'switch' ? 'string' : 'undefined', `${id}: Settings label`);
    assert.ok(['clarity', 'proofread'].includes(coverage.reviewer), `${id}: coverage line`);
    assert.equal(typeof coverage.label, 'string', `${id}: coverage name`);
    const place = `${coverage.reviewer} ${coverage.place}`;
    assert.ok(Number.isInteger(coverage.place) && !places.has(place), `${id}: a place of its own in the line`);
    places.add(place);
  }
  assert.equal(new Set(RULE_ENTRIES.map((rule) => rule.id)).size, RULE_ENTRIES.length, 'ids are unique');
});
