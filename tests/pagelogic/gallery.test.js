// The gallery's order and its links' layers: matches sorted by each figure both ways, the seed
// deciding between equal figures, against orders written out by hand; and the layers that show
// where each criterion's figure was counted.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { Gallery } = require("./pagescripts").modules("Gallery");

// In seed order, as a search and find list them.
const MATCHES = [
  { seed: -7, lakes: 2, trees: 4, ore: 10, longest_flat: 7 },
  { seed: 3, lakes: 0, trees: 4, ore: 31, longest_flat: 2 },
  { seed: 15, lakes: 2, trees: 1, ore: 10, longest_flat: 9 },
  { seed: 40, lakes: 1, trees: 4, ore: 0, longest_flat: 7 },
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
];

for (const [key, order, seeds] of ORDERS) {
  test(`sorted by ${key}, ${order}, the seeds come ${seeds.join(", ")}`, () => {
    const before = MATCHES.map((match) => match.seed);
    assert.deepEqual(Gallery.ordered(MATCHES, key, order).map((match) => match.seed), seeds);
    assert.deepEqual(MATCHES.map((match) => match.seed), before, "the matches kept in seed order");
  });
}

const LAYERS = [
  ["lakes and trees", { lakes: 2, trees: 3 }, ["lakes", "trees"]],
  ["ore", { min_ore: 20 }, ["ore"]],
  ["a flat stretch and lakes, in the layers' order", { longest_flat: 9, lakes: 1 }, ["lakes", "flat"]],
  ["nothing", {}, []],
  ["criteria unknown: every figure's", null, ["lakes", "trees", "flat", "ore"]],
];

for (const [what, criteria, layers] of LAYERS) {
  test(`matches of ${what} open with the layers ${layers.join(", ") || "none"}`, () => {
    assert.deepEqual(Gallery.layersFor(criteria), layers);
  });
}
