// A small seeded generator (mulberry32) so property tests replay exactly:
// a failure prints its seed, and the same seed gives the same cases.
export function seededRandom(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const int = (below) => Math.floor(next() * below);
  return {
    next,
    int,
    pick: (items) => items[int(items.length)],
  };
}

// The seeds a property test runs: QUORVEL_SEED replays one failing case.
export function testSeeds(count) {
  const fixed = process.env.QUORVEL_SEED;
  if (fixed) return [Number(fixed)];
  return Array.from({ length: count }, (_, i) => 1 + i * 7919);
}
