// A test double of the shell's script interface, put into the page before
// any of its scripts run. Answers are scripted per command: a reply is
// { value }, { error } (the failure text) or { hold: name } (pending until
// the test settles it); a list of replies is used in order, its last one
// repeating. Unscripted commands answer null. Page-side control object:
// `__shellDouble` (calls, answer, emit, settle, listening).
import { SCRIPT_INTERFACE_GLOBAL } from '../../../frontend/src/shell/script-interface.js';

function installDouble({ globalName, answers }) {
  const calls = [];
  const listeners = new Map();
  const queues = new Map();
  const held = new Map();
  const setAnswer = (command, replies) => queues.set(command, Array.isArray(replies) ? [...replies] : [replies]);
  for (const [command, replies] of Object.entries(answers || {})) setAnswer(command, replies);

  function respond(command) {
    const queue = queues.get(command);
    const reply = queue && queue.length ? (queue.length > 1 ? queue.shift() : queue[0]) : { value: null };
    if ('error' in reply) return Promise.reject(reply.error);
    if ('hold' in reply) return new Promise((resolve, reject) => held.set(reply.hold, { resolve, reject }));
    return Promise.resolve(reply.value === undefined ? null : structuredClone(reply.value));
  }
  function record(command, args) {
    calls.push({ command, args: args === undefined ? undefined : structuredClone(args) });
  }

  window[globalName] = {
    invoke(command, args) {
      record(command, args);
      return respond(command);
    },
    listen(event, handler) {
      const list = listeners.get(event) || [];
      list.push(handler);
      listeners.set(event, list);
      return () => listeners.set(event, (listeners.get(event) || []).filter((h) => h !== handler));
    },
    clipboard: {
      writeText(text) {
        record('clipboard.writeText', { text });
        return Promise.resolve(null);
      },
    },
    dialog: {
      open(options) {
        record('dialog.open', options);
        return Promise.resolve(null);
      },
      save(options) {
        record('dialog.save', options);
        return Promise.resolve(null);
      },
    },
  };
  window.__shellDouble = {
    calls,
    answer: setAnswer,
    emit(event, payload) {
      for (const handler of listeners.get(event) || []) handler({ event, payload });
    },
    settle(name, reply) {
      const pending = held.get(name);
      held.delete(name);
      if ('error' in reply) pending.reject(reply.error);
      else pending.resolve(reply.value === undefined ? null : reply.value);
    },
    listening: (event) => (listeners.get(event) || []).length,
  };
}

export async function injectShellDouble(page, answers = {}) {
  await page.addInitScript(installDouble, { globalName: SCRIPT_INTERFACE_GLOBAL, answers });
}

// The commands the page invoked so far, in order.
export function invokedCommands(page) {
  return page.evaluate(() => window.__shellDouble.calls.map((c) => c.command));
}
