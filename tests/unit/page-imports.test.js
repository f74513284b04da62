// The page's modules import one way: walking the static imports from the
// application script's entry must never come back to a module on the path.
// A cycle lets a module run before one it uses has set itself up. The
// folders form layers too: no folders import each other, two directly or
// more round a ring.
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative, resolve, sep } from 'node:path';
import { describe, test } from 'node:test';

const root = join(import.meta.dirname, '..', '..');
const ENTRY = join(root, 'frontend', 'src', 'app', 'main.js');

// Comments first, so an example in one is not read as an import; then every
// `import ... from`, `export ... from` and bare `import '...'`.
const COMMENTS = /\/\*[\s\S]*?\*\/|(^|[^:'"`\\])\/\/[^\n]*/g;
const IMPORT = /^[ \t]*(?:(?:import|export)\b[^'"`;]*?\bfrom|import)\s*(['"])([^'"\n]+)\1/gm;

function importsOf(source) {
  const code = source.replace(COMMENTS, (_, before = '') => before);
  return [...code.matchAll(IMPORT)].map((m) => m[2]);
}

// Module -> the local modules it imports. Packages are not the page's own
// and cannot import it back.
function importGraph(entry, read) {
  const graph = new Map();
  const pending = [entry];
  while (pending.length) {
    const file = pending.pop();
    if (graph.has(file)) continue;
    const targets = importsOf(read(file))
      .filter((spec) => spec.startsWith('.'))
      .map((spec) => resolve(dirname(file), spec));
    graph.set(file, targets);
    pending.push(...targets);
  }
  return graph;
}

// Every cycle met by a depth-first walk, each as the path that closes it.
function findCycles(graph, entry) {
  const cycles = [];
  const state = new Map(); // file -> 'open' while on the path, 'done' after
  const path = [];
  const visit = (file) => {
    state.set(file, 'open');
    path.push(file);
    for (const next of graph.get(file) ?? []) {
      if (state.get(next) === 'open') cycles.push([...path.slice(path.indexOf(next)), next]);
      else if (!state.has(next)) visit(next);
    }
    path.pop();
    state.set(file, 'done');
  };
  visit(entry);
  return cycles;
}

describe('importsOf', () => {
  const cases = [
    ['named, default and namespace imports', "import a from './a.js';\nimport { b, c } from '../b.js';\nimport * as d from \"./d.js\";", ['./a.js', '../b.js', './d.js']],
    ['an import over several lines', "import {\n  a,\n  b,\n} from './a.js';", ['./a.js']],
    ['a bare import and re-exports', "import './side.js';\nexport { x } from './x.js';\nexport * from './y.js';", ['./side.js', './x.js', './y.js']],
    ['imports inside comments are not imports', "// import a from './a.js';\n/* import b from './b.js'; */\nconst url = 'http://x';", []],
    ['a word "from" in code is not an import', "export function f(from) { return from + 'x'; }\nconst s = 'import x from \"./no.js\"';", []],
  ];
  for (const [what, source, expected] of cases) {
    test(what, () => assert.deepEqual(importsOf(source), expected));
  }
});

test('findCycles names each cycle as the path that closes it', () => {
  const g = new Map([
    ['main', ['a', 'b']],
    ['a', ['c']],
    ['b', ['c']],
    ['c', ['a', 'd']],
    ['d', []],
  ]);
  assert.deepEqual(findCycles(g, 'main'), [['a', 'c', 'a']]);
  g.set('c', ['d']);
  assert.deepEqual(findCycles(g, 'main'), []);
});

test('the page imports one way from its entry: no module imports itself back', () => {
  const missing = [];
  const read = (file) => {
    if (!existsSync(file)) {
      missing.push(relative(root, file));
      return '';
    }
    return readFileSync(file, 'utf8');
  };
  const graph = importGraph(ENTRY, read);
  assert.deepEqual(missing, [], 'imports that name no file');
  // The walk reached the page's parts, not just the entry.
  assert.ok(graph.size > 30, `only ${graph.size} modules reached`);
  const cycles = findCycles(graph, ENTRY).map((c) => c.map((f) => relative(join(root, 'frontend', 'src'), f)).join(' -> '));
  assert.deepEqual(cycles, []);
});

// The page's sources: every module under frontend/src but the tests.
function pageSources(folder) {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return entry.name === 'test' || entry.name === 'node_modules' ? [] : pageSources(path);
    return entry.name.endsWith('.js') && !entry.name.endsWith('.test.js') ? [path] : [];
  });
}

// A module's folder: under app/ the folder right below it, and the files
// directly in app/ count as one folder; elsewhere the folder below src/.
function folderOf(file) {
  const parts = file.split(/[\\/]/);
  if (parts[0] === 'app') return parts.length > 2 ? `app/${parts[1]}` : 'app';
  return parts.length > 1 ? parts[0] : '.';
}

// Every pair of folders that import each other, each with the imports that
// run both ways ("a.js -> b.js"), files relative to the sources' root.
function foldersImportingEachOther(imports) {
  const between = new Map(); // "from\0to" -> imports
  for (const [file, target] of imports) {
    const from = folderOf(file);
    const to = folderOf(target);
    if (from === to) continue;
    const key = `${from}\0${to}`;
    if (!between.has(key)) between.set(key, []);
    between.get(key).push(`${file} -> ${target}`);
  }
  const pairs = new Map();
  for (const [key, list] of between) {
    const [from, to] = key.split('\0');
    const back = between.get(`${to}\0${from}`);
    if (!back || from > to) continue;
    pairs.set(`${from} <-> ${to}`, [...list, ...back]);
  }
  return pairs;
}

// Folder -> the folders its modules import; '' leads to every folder, so
// findCycles from it meets every ring of folders.
function folderGraph(imports) {
  const graph = new Map([['', []]]);
  for (const [file, target] of imports) {
    const from = folderOf(file);
    const to = folderOf(target);
    if (!graph.has(from)) {
      graph.set(from, []);
      graph.get('').push(from);
    }
    if (from !== to && !graph.get(from).includes(to)) graph.get(from).push(to);
  }
  return graph;
}

test('foldersImportingEachOther names a pair with the imports both ways', () => {
  const imports = [
    ['app/main.js', 'app/review/score.js'],
    ['app/review/score.js', 'app/dom.js'],
    ['app/review/score.js', 'app/review/texts.js'],
    ['app/review/score.js', 'engine/analyze.js'],
    ['app/desk/desk.js', 'app/review/score.js'],
  ];
  assert.deepEqual([...foldersImportingEachOther(imports)], [
    ['app <-> app/review', ['app/main.js -> app/review/score.js', 'app/review/score.js -> app/dom.js']],
  ]);
  assert.deepEqual([...foldersImportingEachOther(imports.slice(1))], []);
  // Three folders in a ring: no pair imports each other, the ring shows.
  const ring = [...imports.slice(1), ['app/dom.js', 'app/desk/desk.js']];
  assert.deepEqual([...foldersImportingEachOther(ring)], []);
  assert.deepEqual(findCycles(folderGraph(ring), ''), [['app/review', 'app', 'app/desk', 'app/review']]);
});

test('the page\'s folders form layers: none import each other, directly or round a ring', () => {
  const src = join(root, 'frontend', 'src');
  const imports = pageSources(src).flatMap((file) =>
    importsOf(readFileSync(file, 'utf8'))
      .filter((spec) => spec.startsWith('.'))
      .map((spec) => [file, resolve(dirname(file), spec)].map((f) => relative(src, f).split(sep).join('/'))),
  );
  assert.ok(imports.length > 100, `only ${imports.length} imports read`);
  assert.deepEqual([...foldersImportingEachOther(imports)], [], 'folders that import each other');
  assert.deepEqual(findCycles(folderGraph(imports), '').map((ring) => ring.join(' -> ')), [], 'folders that import round a ring');
});
