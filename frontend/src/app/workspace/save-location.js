// The line that says where the library is kept.

const LOCATION_ID = 'saveLocation';
export const LOCATION_TEXTS = Object.freeze({
  savedIn: 'Saved in: ',
  savedHere: 'Saved on this device in the selected library folder.',
});

export function showLocation(location) {
  const line = document.getElementById(LOCATION_ID);
  if (line) line.textContent = location ? LOCATION_TEXTS.savedIn + location : LOCATION_TEXTS.savedHere;
}
