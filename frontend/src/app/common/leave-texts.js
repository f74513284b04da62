// Texts of the leave question, about the writing or about the preferences.

export const LEAVE_CHOICES = Object.freeze(['keep', 'save', 'discard']);

export function leaveTexts(variant) {
  const prefs = variant === 'preferences';
  return {
    heading: prefs ? 'Preferences could not be saved' : 'Keep this writing?',
    keep: 'Keep working',
    save: prefs ? 'Retry saving preferences' : 'Save to library',
    discard: prefs ? 'Exit without saving preferences' : 'Discard unsaved changes',
  };
}

// Saving writing needs a library that is ready and a session that saves.
export function leaveSaveHidden(variant, privateSession, libraryReady) {
  return variant !== 'preferences' && (privateSession === true || libraryReady !== true);
}
