// The gallery's order, its figures and its links' layers: matches sorted by each figure both ways
// (a place by its columns), the seed deciding between equal figures, against orders written out
// by hand; the figures to sort by and a match's words for what its search asked; and the layers
// that show where each criterion's figure was counted.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { TABLE } = require("./criteriatable");
const { Gallery } = require("./pagescripts").modules("Gallery");

// In seed order, as a search and find list them.
const MATCHES = [
  { seed: -7, lakes: 2, trees: 4, ore: 10, longest_flat: 7, lake_in: [12, 20] },
  { seed: 3, lakes: 0, trees: 4, ore: 31, longest_flat: 2, lake_in: [3, 9] },
  { seed: 15, lakes: 2, trees: 1, ore: 10, longest_flat: 9, lake_in: [12, 18] },
  { seed: 40, lakes: 1, trees: 4, ore: 0, longest_flat: 7, lake_in: [3, 9] },
];

const ORDERS = [
  ["seed", "ascending", [-7, 3, 15, 40]],
  ["seed", "descending", [40, 15, 3, -7]],
  ["lakes", "ascending", [3, 40, -7, 15]],
  ["lakes", "descending", [-7, 15, 40, 3]],
  ["trees", "ascending", [15, -7, 3, 40]],
  ["trees", "descending", [-7, 3, 40, 15]],
  ["ore", "ascending", [40, -7, 15, 3]],
  ["ore", "descending", [3, -7, 15, 40]],
  ["longest_flat", "ascending", [3, -7, 40, 15]],
  ["longest_flat", "descending", [15, -7, 40, 3]],
  ["lake_in", "ascending", [3, 40, 15, -7]],
  ["lake_in", "descending", [-7, 15, 3, 40]],
];

for (const [key, order, seeds] of ORDERS) {
  test(`sorted by ${key}, ${order}, the seeds come ${seeds.join(", ")}`, () => {
    const before = MATCHES.map((match) => match.seed);
    assert.deepEqual(Gallery.ordered(MATCHES, key, order).map((match) => match.seed), seeds);
    assert.deepEqual(MATCHES.map((match) => match.seed), before, "the matches kept in seed order");
  });
}

const LAYERS = [
  ["lakes and trees", [[0, 2, 2], [1, 3, 3]], ["lakes", "trees"]],
  ["ore", [[2, 20, 1985]], ["ore"]],
  ["a flat stretch and lakes, in the layers' order", [[0, 1, 1], [3, 9, 50]], ["lakes", "flat"]],
  ["the highest and lowest rows: one layer", [[4, 0, 9], [5, 40, 49]], ["surface"]],
  ["the largest lake", [[6, 30, 135]], ["largest"]],
  ["a lake's place", [[7, 10, 30]], ["lakes", "places"]],
  ["a trunk's place", [[8, 0, 5]], ["trees", "places"]],
  ["nothing", [], []],
  ["criteria unknown: every figure's a line gives", null, ["lakes", "trees", "flat", "ore"]],
];

for (const [what, asked, layers] of LAYERS) {
  test(`matches of ${what} open with the layers ${layers.join(", ") || "none"}`, () => {
    assert.deepEqual(Gallery.layersFor(TABLE, asked), layers);
  });
}

const SORT_KEYS = [
  ["no criteria", [], null, ["lakes", "trees", "ore", "longest_flat"]],
  ["criteria not always listed, in the table's order", [[8, 0, 5], [4, 0, 9]], null,
    ["lakes", "trees", "ore", "longest_flat", "highest", "tree_in"]],
  ["criteria unknown: what the first match lists", null, { seed: 1, lakes: 1, trees: 0, ore: 3, longest_flat: 4, lowest: 30 },
    ["lakes", "trees", "ore", "longest_flat", "lowest"]],
];

for (const [what, asked, first, keys] of SORT_KEYS) {
  test(`a gallery of ${what} sorts by ${keys.join(", ")}`, () => {
    assert.deepEqual(Gallery.sortKeys(TABLE, asked, first), keys);
  });
}

test("a match's figures read as find's text line gives them", () => {
  const match = { seed: 1400, lakes: 2, trees: 4, ore: 10, longest_flat: 7, highest: 14, lake_in: [12, 20], tree_in: 31 };
  assert.equal(Gallery.describe(TABLE, match), "lakes 2, trees 4, ore 10, longest flat 7, highest 14, lake at 12..20, tree at 31");
});
