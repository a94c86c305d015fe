// A world as the page holds it (each node's count, the cells no map line reaches, the title, its
// largest lake) and two worlds compared as worldtool diff lists them, on small worlds built here
// cell by cell.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { World, Compare } = require("./pagescripts").modules("World", "Compare");

const SIZE = 50;
const NODES = ["unknown", "air", "stone", "water"].map((name, id) => ({ id, name }));

// A world of air with the cells given: [x, y, id].
function cellsWith(changes) {
  const cells = new Array(SIZE * SIZE).fill(1);
  for (const [x, y, id] of changes) cells[x * SIZE + y] = id;
  return cells;
}

const answer = (cells) => ({ cells, deviations: [], figures: {}, marks: [] });

test("a world counts each node it holds, and the cells no map line reaches apart", () => {
  const world = World.make({ map: "m", embedded: true }, answer(cellsWith([[0, 0, 2], [49, 49, 2], [3, 4, -1], [10, 0, 3]])));
  assert.deepEqual([...world.counts], [[1, SIZE * SIZE - 4], [2, 2], [3, 1]]);
  assert.equal(world.empty, 1);
  assert.equal(world.at(49, 49), 2);
  assert.equal(world.at(3, 4), -1);
  assert.equal(world.at(4, 3), 1, "column-major: x before y");
  assert.deepEqual(World.entries(world, NODES).map(({ node, count }) => [node.name, count]),
    [["air", SIZE * SIZE - 4], ["stone", 2], ["water", 1]]);
});

const TITLES = [
  [{ seed: -3 }, "Seed -3"],
  [{ map: "world/map", embedded: true }, "Map world/map"],
  [{ map: "n".repeat(70), embedded: false }, `Map ${"n".repeat(60)}…`],
];

for (const [source, title] of TITLES) {
  test(`a world of ${JSON.stringify(source).slice(0, 40)} is titled ${title.slice(0, 20)}`, () => {
    assert.equal(World.title(World.make(source, answer(cellsWith([])))), title);
  });
}

const DIFFERENCES = [
  ["the same world", [], [], [], "0 cells differ"],
  ["one cell", [], [[7, 3, 2]], ["(7, 3): air -> stone"], "1 cell differs"],
  ["cells listed column by column, as diff lists them", [[5, 0, 3]], [[9, 1, 2], [2, 40, 3], [2, 8, 2]],
    ["(2, 8): air -> stone", "(2, 40): air -> water", "(5, 0): water -> air", "(9, 1): air -> stone"], "4 cells differ"],
  ["a cell no line reaches", [[0, 49, -1]], [[49, 0, -1]],
    ["(0, 49): (no node) -> air", "(49, 0): air -> (no node)"], "2 cells differ"],
];

for (const [what, first, second, lines, count] of DIFFERENCES) {
  test(`two worlds that differ in ${what} are listed so: ${count}`, () => {
    const found = Compare.differences({ cells: cellsWith(first) }, { cells: cellsWith(second) }, NODES);
    assert.deepEqual(found.lines, lines);
    assert.equal(found.count, count);
    assert.deepEqual(found.cells, lines.map((line) => {
      const [, x, y] = /^\((\d+), (\d+)\)/.exec(line);
      return { x: Number(x), y: Number(y) };
    }));
  });
}

// The lakes' cells, as info lists them, and the number of the lake marked as the largest.
const LARGEST = [
  ["no lake", [], 0],
  ["one lake", [7], 1],
  ["the largest in the middle", [3, 12, 5], 2],
  ["two as large: the first of them", [4, 9, 2, 9], 2],
  ["the largest last", [1, 1, 30], 3],
];

for (const [what, cells, number] of LARGEST) {
  test(`of ${what}, lake ${number} is the largest`, () => {
    const lakes = cells.map((count) => ({ cells: count }));
    assert.equal(World.largestLake(World.make({ seed: 1 }, { ...answer(cellsWith([])), figures: { lakes } })), number);
  });
}
