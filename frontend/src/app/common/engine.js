// The engine's passes reach the page one way: the classic engine script's
// `QuorvelEngine`, the same text the analysis worker runs, so the page
// carries no second copy of them. Read when called, as the script may set
// it up after this module ran. The page imports only the engine's tables
// and character helpers.
export const pageEngine = () => globalThis.QuorvelEngine;
