// The adapter script: the last script of the host's page. Inside the host it
// defines `__QUORVEL_SHELL__` and listens for the host's events; in a plain
// browser it does nothing.
import { installShellAdapter } from './src/shell/adapter.js';

installShellAdapter(window);
