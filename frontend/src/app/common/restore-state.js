// What a library restore keeps between choosing a backup and importing it:
// the restore-read revision (a backup whose reading ends under an older one
// is ignored) and the checked backup waiting for "Import articles".

export const restoreState = { revision: 0, pending: null };

// Clearing local data and closing the Articles dialog make a backup still
// being read count for nothing.
export function raiseRestoreRevision() {
  restoreState.revision += 1;
}
