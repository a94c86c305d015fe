// The page's WebAssembly module through its one door, as the page and its workers reach it (the
// real module the build made): every call's answer one JSON object; a world whole from one call,
// whatever was asked before; a map file read back as the world it was written from; a map's text
// from outside shown as the bytes it holds; a file that grows the module's memory; the module's
// log passed to the console; and the search's decision for a block of seeds against the world of
// each seed in it.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const zlib = require("node:zlib");
const page = require("./pagescripts");
const { Generator } = page.modules("Generator");

const SIZE = 50;
const GENERATED = ["air", "grass", "dirt", "stone", "mese", "bedrock", "sand", "water", "wood", "leaves"]
  .map((name) => `quillonmarsh:${name}`);
// The page's node list as worldtool writes it for the shipped game: the unknown node, then these.
const NODES = ["unknown", ...GENERATED].map((name, id) => ({ id, nameBytes: new TextEncoder().encode(name), rgb: [id, 2 * id, 3 * id] }));
const FIGURES = ["nodes", "no_node", "surface", "longest_flat", "ore", "lakes", "trees"];

const moduleBytes = page.moduleBytes();
const generatorOf = () => Generator.load(new Uint8Array(zlib.gzipSync(moduleBytes)), NODES);

// A map file of `cells` (column-major), as the generator writes one: a line a column.
function mapText(cells) {
  let text = "";
  for (let x = 0; x < SIZE; x++) text += `${cells.slice(x * SIZE, (x + 1) * SIZE).join(" ")} \n`;
  return text;
}

test("with no node registered, the generator's nodes are all missing", () => {
  const { call } = Generator.connect(new WebAssembly.Module(moduleBytes));
  assert.deepEqual(call("missingNodes"), { missing: GENERATED });
});

test("nodes register in id order, until the list is full", () => {
  const { call } = Generator.connect(new WebAssembly.Module(moduleBytes));
  const name = new TextEncoder().encode("n");
  for (let id = 0; id < 1000; id++) assert.deepEqual(call("addNode", [1, 2, 3], name), { id });
  assert.throws(() => call("addNode", [1, 2, 3], name), { message: "the node list is full" });
});

test("a seed's world comes whole from one call, the same whatever was asked before", async () => {
  const generator = await generatorOf();
  assert.deepEqual(generator.missing, []);
  const first = generator.generate(1400);
  assert.equal(first.cells.length, SIZE * SIZE);
  assert.equal(first.marks.length, SIZE * SIZE);
  assert.deepEqual(first.deviations, []);
  assert.deepEqual(Object.keys(first.figures), FIGURES);
  assert.ok(first.cells.every((id) => id > 0 && id < NODES.length), "every cell one of the generator's nodes");
  const kept = structuredClone(first);
  const other = generator.generate(-7);
  generator.read(new TextEncoder().encode("1 \n".repeat(300000))); // one that grows the memory
  assert.notDeepEqual(other.cells, first.cells);
  assert.deepEqual(first, kept, "a world's answer stays as it came, whatever is asked after it");
  assert.deepEqual(generator.generate(1400), first);
});

for (const seed of [0, 1400, -2147483648, 2147483647]) {
  test(`seed ${seed}'s world written as a map file reads back as the same world`, async () => {
    const generator = await generatorOf();
    const made = generator.generate(seed);
    const read = generator.read(new TextEncoder().encode(mapText(made.cells)));
    assert.deepEqual(read, made);
  });
}

const TOKENS = [
  ["letters", "x4", "\"x4\" is not a number; read as id 0"],
  ["a byte that is no UTF-8", "\xff4", "\"\\xff4\" is not a number; read as id 0"],
  ["UTF-8 letters", "é4", "\"é4\" is not a number; read as id 0"],
];

for (const [what, token, message] of TOKENS) {
  test(`a token of ${what} is named as the map file holds it`, async () => {
    const generator = await generatorOf();
    const cells = generator.generate(5).cells;
    const text = mapText(cells).replace(/^[0-9]+/, token);
    const bytes = token === "é4" ? new TextEncoder().encode(text) : Uint8Array.from(text, (c) => c.charCodeAt(0));
    const read = generator.read(bytes);
    assert.deepEqual(read.deviations, [{ kind: "not-a-number", line: 1, token: 1, message }]);
    assert.equal(read.cells[0], 0, "read as id 0, the unknown node");
    assert.deepEqual(read.cells.slice(1), cells.slice(1));
  });
}

test("a map file far larger than the module's memory is read, the memory grown for it", async () => {
  const generator = await generatorOf();
  const line = `${"1 ".repeat(SIZE)}\n`;
  const bytes = new TextEncoder().encode(line.repeat(Math.ceil(8 * 2 ** 20 / line.length)));
  const read = generator.read(bytes);
  assert.ok(read.cells.every((id) => id === 1));
  assert.deepEqual(read.deviations.map((d) => d.kind), ["line-count"]);
});

test("the module's log lines go to the console, each named as the generator's", (t) => {
  const { call } = Generator.connect(new WebAssembly.Module(moduleBytes));
  call("addNode", [0, 0, 0], new TextEncoder().encode("unknown"));
  const warned = [];
  t.mock.method(console, "warn", (line) => warned.push(line));
  const { cells } = call("generateSeed", [3]);
  assert.ok(cells.every((id) => id === 0), "every node missing: the unknown node");
  assert.ok(warned.length > 0 && warned.every((line) => /^generator: WARNING: Node quillonmarsh:[a-z]+ not found$/.test(line)),
    `the console's lines: ${warned.slice(0, 3).join(" | ")}`);
});

// find's decision for each seed, from the seed's world as the survey sees it.
const accepts = (criteria, figures) => (criteria.lakes === undefined || figures.lakes.length === criteria.lakes) &&
  (criteria.trees === undefined || figures.trees.length === criteria.trees) &&
  (criteria.min_ore === undefined || figures.ore >= criteria.min_ore) &&
  (criteria.longest_flat === undefined || figures.longest_flat.length >= criteria.longest_flat);

const SEARCHES = [
  ["lakes and trees", { lakes: 2, trees: 3 }, -400, 399],
  ["ore", { min_ore: 20 }, 2147483647 - 799, 2147483647],
  ["a flat stretch", { longest_flat: 12 }, -2147483648, -2147483648 + 799],
  ["every criterion", { lakes: 1, trees: 4, min_ore: 5, longest_flat: 3 }, 0, 799],
];

for (const [what, criteria, first, last] of SEARCHES) {
  test(`a search for ${what} lists exactly the seeds whose worlds match, as find --json lists them`, async () => {
    const generator = await generatorOf();
    const { call } = Generator.connect(generator.module);
    for (const node of NODES) call("addNode", node.rgb, node.nameBytes);
    const expected = [];
    for (let seed = first; seed <= last; seed++) {
      const { figures } = generator.generate(seed);
      if (accepts(criteria, figures))
        expected.push(JSON.stringify({ seed, lakes: figures.lakes.length, trees: figures.trees.length, ore: figures.ore,
          longest_flat: figures.longest_flat.length }));
    }
    const asked = new TextEncoder().encode(JSON.stringify(criteria));
    assert.deepEqual(call("searchSeeds", [first, last, 100000], asked), { matches: expected, count: expected.length });
    assert.deepEqual(call("searchSeeds", [first, last, 2], asked), { matches: expected.slice(0, 2), count: expected.length });
  });
}

test("a search with no criteria counts every seed, keeping the first lines only", async () => {
  const { call } = Generator.connect((await generatorOf()).module);
  for (const node of NODES) call("addNode", node.rgb, node.nameBytes);
  const { matches, count } = call("searchSeeds", [-2147483648, 2147483647, 3], new TextEncoder().encode("{}"));
  assert.equal(count, 2 ** 32);
  assert.deepEqual(matches.map((line) => JSON.parse(line).seed), [-2147483648, -2147483647, -2147483646]);
});

for (const text of ['{"trees":3,"lakes":2}', '{"lakes":"2"}', '{"lakes":-1}', '{"rivers":2}', ""]) {
  test(`criteria written ${JSON.stringify(text)} are refused: they are not find's`, async () => {
    const { call } = Generator.connect((await generatorOf()).module);
    assert.throws(() => call("searchSeeds", [0, 9, 10], new TextEncoder().encode(text)),
      { message: `the search's criteria are not find's: ${text}` });
  });
}
