// The shell's script interface: the one global object through which a page
// of the desktop window reaches the native host. The shell injects it before
// any of the page's own scripts run; in a plain browser it does not exist.
// Only the adapter script talks to it (the rest of the page goes through
// `__QUORVEL_SHELL__`), and tests inject a double with the same members.
//
//   invoke(command, args)  -> Promise of the command's reply (a JSON value).
//                             Fails with the command's failure text, a plain
//                             string, exactly as the host produced it.
//   listen(event, handler) -> a function that stops listening. The handler
//                             gets { event, payload } once per host event,
//                             payload being the event's JSON value.
//   clipboard.writeText(text)   -> Promise of null; writes plain text.
//   dialog.open(options)        -> Promise of the chosen path, or null when
//                                  cancelled. options: { title, filters:
//                                  [{ name, extensions: ["md", …] }] }.
//   dialog.save(options)        -> Promise of the chosen path, or null when
//                                  cancelled. options: { title, defaultPath,
//                                  filters }.
//   facility(name, operation, args) -> Promise of the answer of any other
//                                  facility operation, e.g. ('windows',
//                                  'set_title', { title }). The window's
//                                  capability decides what may run; a refused
//                                  call fails with "<name>.<operation> not
//                                  allowed on window main".
//
// The page's own file dialogs, copying and printing go through the host's
// commands instead; the clipboard and dialog functions exist because the
// window's capability grants them.

export const SCRIPT_INTERFACE_GLOBAL = '__QUORVEL_BRIDGE__';

// The interface when the shell provided a usable one, else null.
export function findScriptInterface(scope) {
  const bridge = scope ? scope[SCRIPT_INTERFACE_GLOBAL] : undefined;
  if (!bridge || typeof bridge.invoke !== 'function') return null;
  return bridge;
}
