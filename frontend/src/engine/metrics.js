// The counts, the four grades, the reading time and the warnings of a pass.
import { countSyllables } from './syllables.js';
import { countGraphemes } from './graphemes.js';
import { ari, fleschKincaid, colemanLiau, smog, displayGrade, shouldSuppressGrade } from './readability.js';

export const WARNING_MESSAGES = Object.freeze({
  'segmenter-fallback': 'Using fallback sentence segmenter (Intl.Segmenter unavailable).',
  'non-english': 'Non-English input detected — English scores and word rules suppressed.',
  'small-sample': 'Too little text for a steady estimate.',
  'smog-suppressed': 'SMOG suppressed below 30 sentences (conservative product choice).',
});

const LETTER_RE = /\p{L}/u;

function readingTime(words, config) {
  const wpm = typeof config.readingWpm === 'number' && config.readingWpm > 0 ? config.readingWpm : 200;
  const minutes = words / wpm;
  return minutes < 1 ? '<1 min' : `${Math.max(1, Math.floor(minutes + 0.5))} min`;
}

// What the metrics are made of, counted over a pass: eligible words (W),
// prose sentences (S), their letters and digits (C), syllables (Y), words
// of three or more syllables (P), all words and the grapheme clusters.
// Syllables are counted once per distinct word.
export function passCounts(pass) {
  const syllablesOf = new Map();
  let Y = 0;
  let P = 0;
  for (const token of pass.eligibleTokens) {
    let syllables = syllablesOf.get(token.text);
    if (syllables === undefined) {
      syllables = countSyllables(token.text);
      syllablesOf.set(token.text, syllables);
    }
    Y += syllables;
    if (syllables >= 3) P += 1;
  }
  // Eligible tokens hold a letter; of the excluded ones, those that do count too.
  let totalWords = pass.eligibleTokens.length;
  for (const token of pass.tokens) if (token.excluded && LETTER_RE.test(token.text)) totalWords += 1;
  return {
    W: pass.eligibleTokens.length, S: pass.proseCount, C: pass.eligibleChars, Y, P, totalWords, chars: countGraphemes(pass.text),
  };
}

// AnalysisMetrics from the counts of a text.
export function metricsOfCounts({ W, S, C, Y, P, totalWords, chars }, config, language) {
  const rawAri = ari(W, S, C);
  const gradeSuppressed = shouldSuppressGrade(W, S);
  const provisionalGrade = displayGrade(rawAri);
  return {
    totalWords,
    eligibleWords: W,
    proseSentences: S,
    rawAri,
    rawFk: fleschKincaid(W, S, Y),
    rawCl: colemanLiau(W, S, C),
    rawSmog: smog(S, P),
    grade: gradeSuppressed ? null : provisionalGrade,
    gradeSuppressed,
    provisionalGrade,
    readingTime: readingTime(W, config),
    charCount: chars,
    language,
  };
}

export const passMetrics = (pass) => metricsOfCounts(passCounts(pass), pass.config, pass.language);

export function passWarnings(pass, metrics) {
  const warnings = [];
  const warn = (code) => warnings.push({ code, message: WARNING_MESSAGES[code] });
  if (pass.document.segmentation.usedFallback) warn('segmenter-fallback');
  if (!pass.english) warn('non-english');
  if (metrics.gradeSuppressed) warn('small-sample');
  if (typeof metrics.rawSmog === 'number' && metrics.proseSentences < 30) warn('smog-suppressed');
  return warnings;
}
