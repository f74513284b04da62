// The whole-text paragraph note: how many paragraphs exceed the profile's
// word limit. Advice only, so neither the filter nor the language guess
// silences it; the inspector hides ignored rule ids itself.
export function notes(pass) {
  const limit = pass.config.paragraphWords;
  if (typeof limit !== 'number' || !(limit > 0)) return [];
  const over = pass.paragraphWordCounts.filter((words) => words > limit).length;
  if (over === 0) return [];
  return [pass.note({
    ruleId: 'paragraph-long', category: 'paragraph', severity: 'info', confidence: 'deterministic', from: 0, to: 0,
    explanation: `${over} paragraph${over > 1 ? 's' : ''} over ${limit} words — advice, not an error.`,
  })];
}
