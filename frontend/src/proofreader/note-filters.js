// What the worker corrects in the checker's findings on real prose, kept
// apart from the glue that runs the checker: rules turned off because their
// findings hide others or cannot be right, and notes dropped because the
// checker cannot tell an initial from a misspelling or follow a quotation
// from one paragraph into the next. Each step is a pure function of the
// text and the notes, so it holds however the text was checked (whole or
// paragraph by paragraph).

// Checker rules that are off whatever the writer chose. The checker drops
// every finding that another one overlaps, so a rule whose finding spans a
// whole line or sentence hides the misspellings inside it.
// - UseTitleCase: sentence-case headings are a house style, not an error,
//   and the checker cannot be told which one an article follows; its note
//   covers the whole heading line and hid the misspelt words in it.
// - LongSentences: not a correctness finding (its notes are never shown),
//   yet it covers every long sentence and hid the misspellings in them.
export const RULES_OFF_BY_DEFAULT = Object.freeze(['LongSentences', 'UseTitleCase']);

// The checker's configuration: the rules above and the writer's muted rule
// names off, every other rule as the checker has it. Sorted, so that equal
// settings give equal texts.
export function lintConfigJSON(mutedRuleNames) {
  const off = [...new Set([...RULES_OFF_BY_DEFAULT, ...mutedRuleNames])].sort();
  return JSON.stringify(Object.fromEntries(off.map((name) => [name, false])));
}

const UNCLOSED_QUOTE_RULE = 'linter:UnclosedQuotes';
const REPEATED_WORDS_RULE = 'linter:RepeatedWords';
// One capital letter with its full stop, as in "J. Smith"; the checker
// takes the letter for a misspelt word, and two in a row for a repeated one.
const INITIAL = /^\p{Lu}\.$/u;
const INITIALS = /^\p{Lu}\.(?:\s+\p{Lu}\.)+$/u;

function isInitial(text, note) {
  if (note.category === 'spelling') {
    return INITIAL.test(note.exactText) || (/^\p{Lu}$/u.test(note.exactText) && text[note.to] === '.');
  }
  return note.ruleId === REPEATED_WORDS_RULE && INITIALS.test(note.exactText);
}

const QUOTE_MARKS = /["\u201C\u201D]/g;
const OPENS = new Set(['"', '\u201C']);
const CLOSE_CURLY = '\u201D';

// Paragraphs: the stretches between blank lines, as [from, to).
function paragraphs(text) {
  const found = [];
  const gap = /\n[ \t]*(?:\r?\n[ \t]*)*\n/g;
  let start = 0;
  for (let m = gap.exec(text); m; m = gap.exec(text)) {
    found.push([start, m.index]);
    start = m.index + m[0].length;
  }
  found.push([start, text.length]);
  return found;
}

// The offsets of the quote marks that close or are closed, in paragraphs
// whose every mark is paired. Marks pair in the order they come, a straight
// mark closing the quotation it finds open. A quotation runs over
// paragraphs in the usual way: each paragraph of it opens with a quote mark
// and only the last one closes; and a closing curly mark that comes before
// any other mark of a paragraph can only close the quotation that the
// paragraph before left open. A quotation that no paragraph closes leaves
// each of its paragraphs with an unpaired mark.
function pairedQuoteMarks(text) {
  const all = [];
  let chain = null; // a quotation left open at a paragraph's end: { marks, paragraphs }
  for (const [from, to] of paragraphs(text)) {
    const paragraph = { paired: [], unpaired: 0 };
    all.push(paragraph);
    const marks = [];
    QUOTE_MARKS.lastIndex = from;
    for (let m = QUOTE_MARKS.exec(text); m && m.index < to; m = QUOTE_MARKS.exec(text)) marks.push(m.index);
    const lead = from + /^\s*/.exec(text.slice(from, to))[0].length;
    let open = null;
    let i = 0;
    if (chain && marks[0] === lead && OPENS.has(text[lead])) {
      open = chain;
      open.marks.push([lead, paragraph]);
      i = 1;
    } else if (chain && marks.length && text[marks[0]] === CLOSE_CURLY) {
      open = chain;
    } else if (chain) {
      for (const [, where] of chain.marks) where.unpaired += 1;
    }
    chain = null;
    for (; i < marks.length; i += 1) {
      const at = marks[i];
      const mark = text[at];
      if (open && (mark === '"' || mark === CLOSE_CURLY)) {
        for (const [offset, where] of open.marks) where.paired.push(offset);
        paragraph.paired.push(at);
        open = null;
      } else if (!open && mark !== CLOSE_CURLY) {
        open = { marks: [[at, paragraph]] };
      } else {
        paragraph.unpaired += 1;
      }
    }
    chain = open;
  }
  if (chain) for (const [, where] of chain.marks) where.unpaired += 1;
  return new Set(all.filter((p) => p.unpaired === 0).flatMap((p) => p.paired));
}

// The notes without those the checker got wrong: a spelling note on an
// initial (or a repeated-word note on two), and an unclosed-quotation note
// on a mark that is paired, in the same paragraph or, for a quotation that
// runs over paragraphs, in a later one.
export function filterNotes(text, notes) {
  const paired = notes.some((n) => n.ruleId === UNCLOSED_QUOTE_RULE) ? pairedQuoteMarks(text) : null;
  return notes.filter((note) => {
    if (isInitial(text, note)) return false;
    return !(note.ruleId === UNCLOSED_QUOTE_RULE && paired.has(note.from));
  });
}
