// The view in the address: what a hash asks for, each bad part named and left out, and the hash
// written for a view, each row against the values or the text written out by hand.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const zlib = require("node:zlib");
const page = require("./pagescripts");
const { TABLE } = require("./criteriatable");
const { Address, Criteria, Generator } = page.modules("Address", "Criteria", "Generator");

const generator = Generator.load(new Uint8Array(zlib.gzipSync(page.moduleBytes())), []);

const MAPS = ["world/map", "world/map (2)"];
const NODES = 11;

const READS = [
  ["a whole view", "#seed=1400&zoom=15&x=25&y=25&node=4&layers=lakes,trees",
    { world: { seed: 1400 }, zoom: 15, x: 25, y: 25, node: 4, layers: ["lakes", "trees"] }, []],
  ["nothing", "", {}, []],
  ["a map the page holds", "#map=world%2Fmap%20(2)", { world: { map: "world/map (2)" } }, []],
  ["a file opened elsewhere", "#file=dropped.map&zoom=2", { file: "dropped.map", zoom: 2 }, []],
  ["decimals", "#zoom=12.5&x=0.25&y=49.75", { zoom: 12.5, x: 0.25, y: 49.75 }, []],
  ["the view's edges", "#zoom=1&x=0&y=50", { zoom: 1, x: 0, y: 50 }, []],
  ["the largest zoom and the last node", "#zoom=200&node=10", { zoom: 200, node: 10 }, []],
  ["a seed that is not one", "#seed=12abc", {},
    ["the address's seed: a seed is a whole number from -2147483648 to 2147483647, not \"12abc\""]],
  ["a map the page lacks", "#map=elsewhere.map", {}, ["this page holds no map \"elsewhere.map\""]],
  ["a seed and a map", "#seed=7&map=world%2Fmap", { world: { seed: 7 } },
    ["the address names a seed and a map; the map \"world/map\" is left out"]],
  ["a zoom below the least", "#zoom=0.5", {}, ["the address's zoom \"0.5\" is not a number from 1 to 200; left out"]],
  ["a zoom in exponent form", "#zoom=1e2", {}, ["the address's zoom \"1e2\" is not a number from 1 to 200; left out"]],
  ["a position past the world", "#x=50.01&y=-1", {}, [
    "the address's x \"50.01\" is not a number from 0 to 50; left out",
    "the address's y \"-1\" is not a number from 0 to 50; left out"]],
  ["a node past the list", "#node=11", {}, ["the address's node \"11\" is not an id from 0 to 10; left out"]],
  ["a node that is no id", "#node=-1", {}, ["the address's node \"-1\" is not an id from 0 to 10; left out"]],
  ["unknown layers among known", "#layers=lakes,,bogus,ore,%3Cb%3E", { layers: ["lakes", "ore"] },
    ["the address's layers \"bogus\", \"<b>\" are not among lakes, trees, flat, ore, surface, largest, places; left out"]],
  ["two seeds compared over", "#seed=1&seed2=2&compare=over&split=0.25",
    { world: { seed: 1 }, compare: { world: { seed: 2 }, mode: "over", split: 0.25 } }, []],
  ["a second world alone, side by side", "#seed=1&map2=world%2Fmap",
    { world: { seed: 1 }, compare: { world: { map: "world/map" }, mode: "side", split: undefined } }, []],
  ["a comparison without a second world", "#seed=1&compare=over", { world: { seed: 1 } },
    ["the address asks for a comparison but names no second world; left out"]],
  ["a comparison of an unknown kind", "#seed=1&seed2=2&compare=under", { world: { seed: 1 } },
    ["the address's compare \"under\" is not one of side, over; left out"]],
  ["a split past the world", "#seed=1&seed2=2&compare=over&split=1.5",
    { world: { seed: 1 }, compare: { world: { seed: 2 }, mode: "over", split: undefined } },
    ["the address's split \"1.5\" is not a number from 0 to 1; left out"]],
];

const EMPTY = { world: undefined, zoom: undefined, x: undefined, y: undefined, layers: [], compare: undefined, criteria: [] };

for (const [what, hash, asked, problems] of READS) {
  test(`an address of ${what} asks for what it says`, () => {
    const wanted = Address.read(hash, MAPS, NODES);
    const { problems: said, ...rest } = wanted;
    assert.deepEqual(rest, { ...EMPTY, ...asked });
    assert.deepEqual(said, problems);
  });
}

const VIEW = { zoom: 15, x: 25, y: 25, highlight: null, fitted: false };

const FORMATS = [
  ["a seed's view with a node and layers", [{ seed: 1400 }, { ...VIEW, highlight: 4 }, ["lakes", "trees"]],
    "#seed=1400&zoom=15&x=25&y=25&node=4&layers=lakes,trees"],
  ["an embedded map, rounded as kept", [{ map: "world/map", embedded: true }, { ...VIEW, zoom: 14.56789, x: 3.14159, y: 0.005 }],
    "#map=world%2Fmap&zoom=14.568&x=3.14&y=0.01"],
  ["a file opened from outside", [{ map: "my map.txt", embedded: false }, VIEW], "#file=my+map.txt&zoom=15&x=25&y=25"],
  ["seed 0 and the lowest seed", [{ seed: -2147483648 }, { ...VIEW, highlight: 0 }], "#seed=-2147483648&zoom=15&x=25&y=25&node=0"],
  ["two worlds one over the other", [{ seed: 1 }, VIEW, [], { source: { map: "world/map", embedded: true }, mode: "over", split: 0.12345 }],
    "#seed=1&map2=world%2Fmap&compare=over&split=0.123&zoom=15&x=25&y=25"],
  ["two worlds side by side", [{ seed: 1 }, VIEW, ["ore"], { source: { seed: 2 }, mode: "side", split: 0.5 }],
    "#seed=1&seed2=2&compare=side&zoom=15&x=25&y=25&layers=ore"],
];

for (const [what, args, hash] of FORMATS) {
  test(`the address of ${what} is ${hash}`, () => {
    assert.equal(Address.format(...args), hash);
  });
}

test("an address written is read back as the view it was written for", () => {
  const hash = Address.format({ seed: -5 }, { zoom: 7.25, x: 12.5, y: 40, highlight: 3 }, ["flat", "surface"],
    { source: { seed: 6 }, mode: "over", split: 0.75 });
  const { problems, ...wanted } = Address.read(hash, MAPS, NODES);
  assert.deepEqual(problems, []);
  assert.deepEqual(wanted, { world: { seed: -5 }, zoom: 7.25, x: 12.5, y: 40, node: 3, layers: ["flat", "surface"],
    compare: { world: { seed: 6 }, mode: "over", split: 0.75 }, criteria: [] });
});

test("the criteria of the search that found a world are kept in its address beside its view", async () => {
  const { checkCriterion } = await generator;
  const criteria = [[0, 1, 2], [7, 10, 30]];
  const hash = Address.format({ seed: 93 }, VIEW, ["lakes", "places"], null, Criteria.params(TABLE, criteria));
  assert.equal(hash, "#seed=93&lakes=1..2&lake_in=10..30&zoom=15&x=25&y=25&layers=lakes,places");
  const { problems, ...wanted } = Address.read(hash, MAPS, NODES, { table: TABLE, check: checkCriterion });
  assert.deepEqual(problems, []);
  assert.deepEqual(wanted.criteria, criteria);
  assert.equal(Address.seedLink(93, ["lakes", "places"], Criteria.params(TABLE, criteria)),
    "#seed=93&lakes=1..2&lake_in=10..30&layers=lakes,places");
});

test("a gallery's link opens its seed with the layers named, and none without", () => {
  assert.equal(Address.seedLink(-12, ["lakes", "ore"]), "#seed=-12&layers=lakes,ore");
  assert.equal(Address.seedLink(12, []), "#seed=12");
});
