// The corpus of article texts in tests/fixtures/texts, with the analysis
// request and structure-report arguments each one is checked under. Profiles,
// overrides and the title flag vary across the corpus so that every branch
// of the pass meets real text somewhere.
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const textsDir = join(dirname(fileURLToPath(import.meta.url)), '..', 'fixtures', 'texts');

const VARIANTS = [
  {},
  { mode: 'essay' },
  { overrides: { excludeQuotes: false, hedge: 'strict' } },
  { ignoredTerms: ['Rivera', 'wiki'], personalWords: ['maybe'], ignoredRuleIds: ['adverb'] },
  { overrides: { rules: { simpler: 'strict', intensifier: false } }, mode: 'clear' },
];

export function textFixtures() {
  return readdirSync(textsDir).filter((name) => name.endsWith('.md')).sort().map((name, i) => {
    const text = readFileSync(join(textsDir, name), 'utf8');
    const request = { text, title: i % 3 === 0 ? 'A title' : '', textRevision: i + 1, ...VARIANTS[i % VARIANTS.length] };
    return { name, text, request };
  });
}

// An article of at least `words` words made of the long article of the
// corpus again and again, each paragraph numbered by its copy so that no
// two paragraphs are the same text.
export function longArticle(words) {
  const source = readFileSync(join(textsDir, '18-long-article.md'), 'utf8');
  const copies = [];
  let count = 0;
  for (let copy = 1; count < words; copy += 1) {
    const numbered = source.trimEnd().replace(/\n\n(?=\S)/g, `\n\nCopy ${copy}: `);
    copies.push(numbered);
    count += numbered.split(/\s+/).length;
  }
  return copies.join('\n\n');
}
