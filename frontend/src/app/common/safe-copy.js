// Copies of untrusted JSON values that never touch an object's prototype.

const UNSAFE_KEYS = new Set(['__proto__', 'constructor', 'prototype']);

export function isPlainRecord(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value) && !(value instanceof Map);
}

// An own member of an untrusted record, else undefined: an inherited
// "constructor" or "toString" is never read as data.
export function ownValue(record, key) {
  return isPlainRecord(record) && Object.hasOwn(record, key) ? record[key] : undefined;
}

// A deep copy of a JSON value without the keys that could reach a prototype.
export function safeCopy(value) {
  if (Array.isArray(value)) return value.map(safeCopy);
  if (!isPlainRecord(value)) return value;
  const copy = {};
  for (const key of Object.keys(value)) {
    if (!UNSAFE_KEYS.has(key)) copy[key] = safeCopy(value[key]);
  }
  return copy;
}
