// The four readability indices and the displayed grade. Argument order is
// the same throughout: words, sentences, then the formula's own count.
const finiteOrNull = (value) => (Number.isFinite(value) ? value : null);

// Automated Readability Index; chars = letters and digits of the words.
export function ari(words, sentences, chars) {
  if (!words || !sentences) return null;
  return finiteOrNull(4.71 * (chars / words) + 0.5 * (words / sentences) - 21.43);
}

export function fleschKincaid(words, sentences, syllables) {
  if (!words || !sentences) return null;
  return finiteOrNull(0.39 * (words / sentences) + 11.8 * (syllables / words) - 15.59);
}

export function colemanLiau(words, sentences, chars) {
  if (!words) return null;
  const perHundredLetters = (chars / words) * 100;
  const perHundredSentences = (sentences / words) * 100;
  return finiteOrNull(0.0588 * perHundredLetters - 0.296 * perHundredSentences - 15.8);
}

// polysyllables = words of three or more syllables.
export function smog(sentences, polysyllables) {
  if (!sentences) return null;
  return finiteOrNull(1.043 * Math.sqrt((polysyllables * 30) / sentences) + 3.1291);
}

export function displayGrade(raw) {
  if (raw === null || raw === undefined || !Number.isFinite(raw)) return null;
  const value = Math.max(1, Math.ceil(raw - 1e-9));
  return { label: value > 12 ? 'College+' : String(value), value, raw };
}

export function shouldSuppressGrade(words, sentences) {
  return words < 100 || sentences < 5;
}
