// The texts and figures of the article details, the status-bar word count
// and the screen-reader summary, built from an analysis result. No DOM here,
// so every case can be checked in Node.

export const DEFAULT_TARGET_GRADE = 8;
// The meter's scale: grade 1 to 16, where 16 stands for College+ and above.
const METER_MIN = 1;
const METER_MAX = 16;

const isNumber = (v) => typeof v === 'number' && Number.isFinite(v);
const oneDecimal = (v) => (isNumber(v) ? v.toFixed(1) : '—');
const plural = (n, one, many) => (n === 1 ? one : many);

export function targetGrade(config) {
  const target = config && config.targetGrade;
  return isNumber(target) && target !== 0 ? target : DEFAULT_TARGET_GRADE;
}

export function sentenceCountText(count) {
  return count === 1 ? '1 sentence' : `${count} sentences`;
}

export function readingTimeText(readingTime) {
  return `${readingTime} read`;
}

// The grade lines of the details dialog. `meterValue` is null when the meter
// and its label are hidden; `tooltip` is null when the grade line has none.
export function gradeLines(metrics, target) {
  const m = metrics || {};
  if (m.grade) {
    const label = m.grade.label;
    const labelNumber = Number(label);
    return {
      main: label === 'College+' ? 'College+ reading level' : `Estimated reading grade: ${label}`,
      tooltip: `U.S. school-grade scale (ARI${isNumber(m.rawAri) ? ` ${m.rawAri.toFixed(1)}` : ''}). An estimate — not a verdict.`,
      sub: `Target: grade ${target}.`,
      status: `Grade ${label}`,
      meterValue: isNumber(m.grade.value) ? m.grade.value : (Number.isFinite(labelNumber) ? labelNumber : target),
    };
  }
  if (m.provisionalGrade && m.eligibleWords >= 30 && isNumber(m.rawAri)) {
    const label = m.provisionalGrade.label || String(Math.max(1, Math.ceil(m.rawAri)));
    return {
      main: label === 'College+'
        ? `Early estimate: College+ (target grade ${target})`
        : `Early estimate: grade ${label} (target ${target})`,
      tooltip: `Early estimate from ~30 words (ARI${m.rawAri.toFixed(1)}). Steady after 100+ prose words and 5+ sentences.`,
      sub: `Early estimate — target grade ${target}. Steady estimate after 100+ words and 5+ sentences.`,
      status: `~Grade ${label}`,
      meterValue: isNumber(m.provisionalGrade.value) ? m.provisionalGrade.value : m.rawAri,
    };
  }
  return {
    main: 'Too little text for a steady estimate',
    tooltip: null,
    sub: `Keep writing — early estimate from ~30 words, steady after 100+ prose words and 5+ sentences. Target: grade ${target}.`,
    status: '—',
    meterValue: null,
  };
}

const clampGrade = (v) => Math.min(METER_MAX, Math.max(METER_MIN, v));
const meterPercent = (v) => ((clampGrade(v) - METER_MIN) / (METER_MAX - METER_MIN)) * 100;

// Fill width and target-marker offset, both in percent of the meter's width
// (the marker's left edge sits 1 px before its offset).
export function meterPlacement(value, target) {
  return { fillPercent: meterPercent(value), targetPercent: meterPercent(target) };
}

export function meterLabel(target) {
  return `Target: grade ${target} marked ▼ · lower is simpler.`;
}

// Term and value pairs of the figures list.
export function detailFigures(result) {
  const m = result.metrics || {};
  const smog = oneDecimal(m.rawSmog) + (m.proseSentences < 30 ? ' (suppressed <30)' : '');
  const pairs = [
    ['ARI (primary)', oneDecimal(m.rawAri)],
    ['Flesch-Kincaid', oneDecimal(m.rawFk)],
    ['Coleman-Liau', oneDecimal(m.rawCl)],
    ['SMOG', smog],
    ['Prose words', String(m.eligibleWords)],
    ['Sentences', String(m.proseSentences)],
    ['Characters', String(m.charCount)],
  ];
  const warnings = Array.isArray(result.warnings) ? result.warnings : [];
  if (warnings.length) pairs.push(['Notes', warnings.map((w) => w.message).join(' ')]);
  return pairs;
}

export function versionText(result) {
  const customized = result.config && result.config.customized === true ? ' · preset customized' : '';
  return `Engine ${result.engineVersion} · config v${result.configVersion}${customized}. Syllable metrics approximate.`;
}

// Runs of letters and digits (combining marks stay with their letter);
// an apostrophe or hyphen between two runs joins them into one word.
const WORD_RUN = /[\p{L}\p{N}][\p{L}\p{M}\p{N}]*(?:['’-][\p{L}\p{N}][\p{L}\p{M}\p{N}]*)*/gu;
const HAS_LETTER = /\p{L}/u;

export function countProseWords(text) {
  let count = 0;
  for (const [word] of String(text || '').matchAll(WORD_RUN)) {
    if (HAS_LETTER.test(word)) count += 1;
  }
  return count;
}

// The status bar: the whole count, or a selection's count of it.
export function wordCountText(total, selectionWords) {
  const words = plural(total, ' word', ' words');
  return selectionWords === null || selectionWords === undefined ? `${total}${words}` : `${selectionWords} of ${total}${words}`;
}

export function announcementText(metrics, shownNotes) {
  const m = metrics || {};
  let grade = 'no steady grade yet';
  if (m.grade) grade = m.grade.label === 'College+' ? 'College plus' : `grade ${m.grade.label}`;
  return `${grade}, ${shownNotes} issues, ${m.eligibleWords} prose words.`;
}
