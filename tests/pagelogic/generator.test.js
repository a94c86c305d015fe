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

// What each criterion reads of a world's figures as info gives them (the survey), and whether the
// values asked, [first, last], take it: its key in find's JSON, and for the figures that not
// every line lists, the figure a match line adds (a lake's columns, a trunk's column).
const within = ([first, last], value) => first <= value && value <= last;
const CRITERIA = {
  lakes: (f, asked) => within(asked, f.lakes.length),
  trees: (f, asked) => within(asked, f.trees.length),
  ore: (f, asked) => within(asked, f.ore),
  flat: (f, asked) => within(asked, f.longest_flat.length),
  highest: (f, asked) => within(asked, f.surface.highest.row) && f.surface.highest.row,
  lowest: (f, asked) => within(asked, f.surface.lowest.row) && f.surface.lowest.row,
  largest_lake: (f, asked) => {
    const cells = Math.max(0, ...f.lakes.map((lake) => lake.cells));
    return within(asked, cells) && cells;
  },
  lake_in: (f, asked) => {
    const lake = f.lakes.find(({ left, right }) => within(asked, left) && within(asked, right));
    return lake && [lake.left, lake.right];
  },
  tree_in: (f, asked) => {
    const tree = f.trees.find(({ column }) => within(asked, column));
    return tree && tree.column;
  },
};
// The order in which find decides them, as its --funnel lists them.
const DECIDED = ["lakes", "flat", "highest", "lowest", "largest_lake", "lake_in", "ore", "trees", "tree_in"];

// The searches: each criterion's values [first, last] (find's JSON of them, as the module takes
// them), over a few hundred seeds.
const SEARCHES = [
  ["lakes and trees", { lakes: [2, 2], trees: [3, 3] }, '{"lakes":2,"trees":3}', -400, 399],
  ["ore, as find asked it before ranges", { ore: [20, 1985] }, '{"min_ore":20}', 2147483647 - 799, 2147483647],
  ["a flat stretch", { flat: [12, 50] }, '{"longest_flat":12}', -2147483648, -2147483648 + 799],
  ["every criterion of before", { lakes: [1, 1], trees: [4, 4], ore: [5, 1985], flat: [3, 50] },
    '{"lakes":1,"trees":4,"min_ore":5,"longest_flat":3}', 0, 799],
  ["ranges", { lakes: [1, 2], trees: [0, 1], ore: [3, 9], flat: [6, 9] },
    '{"lakes":"1..2","trees":"..1","ore":"3..9","flat":"6..9"}', -400, 399],
  ["hills and a low end", { highest: [0, 16], lowest: [28, 49] }, '{"highest":"..16","lowest":"28.."}', 1000, 1799],
  ["a lake of a size in the middle", { largest_lake: [12, 30], lake_in: [10, 40] },
    '{"largest_lake":"12..30","lake_in":"10..40"}', -800, -1],
  ["a trunk near the left edge", { tree_in: [0, 6] }, '{"tree_in":"..6"}', 0, 799],
];

for (const [what, asked, json, first, last] of SEARCHES) {
  test(`a search for ${what} lists exactly the seeds whose worlds match, as find --json lists them, with its funnel`,
    async () => {
      const generator = await generatorOf();
      const { call } = Generator.connect(generator.module);
      for (const node of NODES) call("addNode", node.rgb, node.nameBytes);
      const order = DECIDED.filter((key) => key in asked);
      const expected = [];
      const funnel = [last - first + 1, ...order.map(() => 0)];
      for (let seed = first; seed <= last; seed++) {
        const { figures } = generator.generate(seed);
        const read = {};
        let met = 0;
        while (met < order.length && (read[order[met]] = CRITERIA[order[met]](figures, asked[order[met]])) !== false &&
          read[order[met]] !== undefined) funnel[1 + met++]++;
        if (met < order.length) continue;
        const line = { seed, lakes: figures.lakes.length, trees: figures.trees.length, ore: figures.ore,
          longest_flat: figures.longest_flat.length };
        for (const key of Object.keys(CRITERIA).slice(4)) if (key in asked) line[key] = read[key];
        expected.push(JSON.stringify(line));
      }
      assert.ok(expected.length > 0 && expected.length < last - first + 1, `${expected.length} matches`);
      const bytes = new TextEncoder().encode(json);
      assert.deepEqual(call("searchSeeds", [first, last, 100000], bytes), { matches: expected, count: expected.length, funnel });
      assert.deepEqual(call("searchSeeds", [first, last, 2], bytes),
        { matches: expected.slice(0, 2), count: expected.length, funnel });
      // The same seeds again as a list, as a gallery searched again holds them.
      const listed = new TextEncoder().encode(`${json}\n${expected.map((line) => JSON.parse(line).seed).join("\n")}`);
      const again = call("searchList", [100000], listed);
      assert.deepEqual(again, { matches: expected, count: expected.length, funnel: [expected.length, ...order.map(() => expected.length)] });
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

// A criterion's text as the search form takes it, checked by the module in find's own words: the
// values asked, or the message find refuses the same text with.
const CRITERION_TEXTS = [
  [0, 0, "2..4", { values: [2, 4] }],
  [0, 0, "3", { values: [3, 3] }],
  [1, 0, "..1", { values: [0, 1] }],
  [2, 0, "30..", { values: [30, 1985] }],
  [2, 1, "30", { values: [30, 1985] }],
  [3, 1, "20", { values: [20, 50] }],
  [8, 0, "45..", { values: [45, 49] }],
  [0, 0, "2..7", { problem: '--lakes takes N, N..M, N.. or ..M of whole numbers from 0 to 5, not "2..7", which no world reaches' }],
  [0, 0, "5..2", { problem: '--lakes takes N, N..M, N.. or ..M of whole numbers from 0 to 5, not "5..2", which is empty' }],
  [3, 0, "..", { problem: '--flat takes N, N..M, N.. or ..M of whole numbers from 1 to 50, not ".."' }],
  [4, 0, "..30", { problem: '--highest takes N, N..M, N.. or ..M of whole numbers from 0 to 25, not "..30", which no world reaches' }],
  [7, 0, "40..50", { problem: '--lake-in takes A, A..B, A.. or ..B of columns from 0 to 49, not "40..50", which no world reaches' }],
  [2, 1, "5..9", { problem: '--min-ore takes a whole number N (at least N) from 0 to 1985, not "5..9"' }],
  [1, 0, "", { problem: '--trees takes N, N..M, N.. or ..M of whole numbers from 0 to 4, not ""' }],
];

for (const [criterion, atLeast, text, expected] of CRITERION_TEXTS) {
  test(`criterion ${criterion}'s text ${JSON.stringify(text)}${atLeast ? " as its older option" : ""} reads as find reads it`,
    async () => {
      const { call } = Generator.connect((await generatorOf()).module);
      assert.deepEqual(call("checkCriterion", [criterion, atLeast], new TextEncoder().encode(text)), expected);
    });
}

test("a search's criteria are described in find's options and in the order the search decides them", async () => {
  const { call } = Generator.connect((await generatorOf()).module);
  const json = '{"lakes":"2..4","trees":4,"min_ore":10,"highest":"..15","tree_in":"..6"}';
  assert.deepEqual(call("describeCriteria", [], new TextEncoder().encode(json)), {
    options: "--lakes 2..4 --trees 4 --min-ore 10 --highest ..15 --tree-in ..6",
    json,
    asked: [[0, 2, 4], [1, 4, 4], [2, 10, 1985], [4, 0, 15], [8, 0, 6]],
    order: [0, 4, 2, 1, 8],
  });
  assert.throws(() => call("describeCriteria", [], new TextEncoder().encode('{"lakes":"4..2"}')),
    { message: `the search's criteria are not find's: {"lakes":"4..2"}` });
});
