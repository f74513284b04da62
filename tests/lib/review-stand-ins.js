// Stand-ins put into a running page (Chromium or the real window) for the
// tests of the review's second, checked render. Each is a function run in
// the page: pass it to page.evaluate, or as `(${fn})()` to the window host.

// The engine never offers more than one split of a long sentence; the note
// view shows its suggestion choice from two on. This stand-in answers the
// page's analysis requests itself, on the page, with the engine's own
// result and a second proposal added to every long-sentence note.
export function twoSentenceSplits() {
  const post = Worker.prototype.postMessage;
  Worker.prototype.postMessage = function postMessage(message, ...rest) {
    if (!message || typeof message.textRevision !== 'number' || !('replyBase' in message)) return post.call(this, message, ...rest);
    const result = globalThis.QuorvelEngine.analyzeArticle(message);
    for (const note of result.issues) {
      if (!note.ruleId.startsWith('sentence-long') || !note.fix) continue;
      const second = note.fix.replacement.replace('. And ', '; and ');
      note.fix = { ...note.fix, replacements: [note.fix.replacement, second] };
    }
    setTimeout(() => this.dispatchEvent(new MessageEvent('message', { data: { ok: true, rev: message.textRevision, result } })));
    return undefined;
  };
}

// A checker held by the test: `window.__answer(notes)` answers the last
// check. Set once the page runs (its own client takes the name as it starts).
export function heldChecker() {
  window.QuorvelProofreader = {
    check: () => new Promise((resolve) => { window.__answer = resolve; }),
    reset() {},
  };
}

// Two long sentences, each split by the stand-in above two ways, then a long
// paragraph with its break choice; "plain" is the checked answer's word.
const SPLIT_A = 'We checked the figures twice last week in the old hall downtown with the whole team present, and we sent the final report to the board members by the end of the same week.';
const SPLIT_B = 'They measured the rooms twice last month in the new hall uptown with the whole crew present, and they recorded the final figures in the ledger by the end of the same month.';
const LONG_PARAGRAPH = Array.from({ length: 12 }, (_, i) => `Line ${i + 1} of this paragraph says a plain thing about the plan.`).join(' ');
export const PLACE_TEXT = `${SPLIT_A}\n\n${SPLIT_B}\n\n${LONG_PARAGRAPH}\n`;

// Answers the held check: one spelling note on "plain", and with `replace`
// (the test harness page only) a note that takes the place of the first
// sentence's engine note (same range, same proposal).
export function answerCheck(replace) {
  const text = document.getElementById('editor').value;
  const from = text.indexOf('plain');
  const notes = [{
    ruleId: 'linter:SpellCheck', category: 'spelling', severity: 'review', from, to: from + 5, exactText: 'plain',
    explanation: 'Possible spelling mistake.', fix: { replacement: 'plane', replacements: ['plane'] },
  }];
  if (replace) {
    const sentence = window.__quorvel.analysis.lastAnalysis.issues.find((n) => n.from === 0 && n.ruleId.startsWith('sentence-long'));
    notes.push({ ...sentence, ruleId: 'linter:LongSentences', category: 'grammar', fix: { ...sentence.fix } });
  }
  window.__answer(notes);
}
