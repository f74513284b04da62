// Versions carried by every analysis result, so stored or cached results can
// be told apart from those of a later engine.
export const ENGINE_VERSION = '0.1.3';
export const CONFIG_VERSION = 2;
// Version of the ProfileConfig record itself (its `schemaVersion` field).
export const CONFIG_SCHEMA_VERSION = 2;
