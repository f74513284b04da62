// What the writer reads for a rule id: in the ignored-rule lists and the
// notices of ignoring and restoring a rule.
import { RULE_ENTRIES } from '../../engine/config.js';

export const RULE_DISPLAY_LABELS = Object.freeze({
  ...Object.fromEntries(RULE_ENTRIES.map((rule) => [rule.id, rule.labels.rule])),
  'sentence-long-yellow': 'Long sentences',
  'sentence-long-red': 'Very long sentences',
  'heading-gap': 'Heading hierarchy',
  'long-paragraph': 'Long paragraphs',
  'paragraph-long': 'Paragraph length summary',
  // Never produced by the engine; an imported article may still ignore them.
  'message-paragraphs': 'Paragraph count',
  'character-budget': 'Character budget',
});

const PROOFREADING_PREFIX = 'linter:';

// A proofreading rule's checker name, "AbcDef_ghi", reads "Abc Def ghi".
export function ruleLabel(ruleId) {
  const id = ruleId === undefined || ruleId === null ? '' : String(ruleId);
  if (id === '') return 'Unknown rule';
  if (Object.hasOwn(RULE_DISPLAY_LABELS, id)) return RULE_DISPLAY_LABELS[id];
  if (id.startsWith(PROOFREADING_PREFIX)) {
    const name = id.slice(PROOFREADING_PREFIX.length).replace(/([a-z])(?=[A-Z])/g, '$1 ').replace(/_/g, ' ');
    return `Proofreading: ${name}`;
  }
  return id;
}
