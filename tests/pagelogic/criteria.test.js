// The criteria as the page holds them, held to the page's module: the JSON the page writes is the
// very text find writes (the module takes only that, and answers it back with find's options), a
// shard line's criteria read as find reads them, older keys included, and the address's
// parameters read back as the criteria they were written for.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const zlib = require("node:zlib");
const page = require("./pagescripts");
const { TABLE } = require("./criteriatable");
const { Criteria, Generator } = page.modules("Criteria", "Generator");

const generator = Generator.load(new Uint8Array(zlib.gzipSync(page.moduleBytes())), []);

// The criteria asked, find's JSON of them and find's options, the last two written out by hand.
const WRITTEN = [
  ["none", [], "{}", ""],
  ["exactly one value", [[0, 2, 2]], '{"lakes":2}', "--lakes 2"],
  ["a range, an open top, an open foot", [[0, 1, 3], [1, 2, 4], [4, 0, 10]], '{"lakes":"1..3","trees":"2..","highest":"..10"}',
    "--lakes 1..3 --trees 2.. --highest ..10"],
  ["at least, with the older keys", [[2, 10, 1985], [3, 20, 50]], '{"min_ore":10,"longest_flat":20}', "--min-ore 10 --longest-flat 20"],
  ["the whole reach", [[0, 0, 5], [2, 0, 1985]], '{"lakes":"0..","min_ore":0}', "--lakes 0.. --min-ore 0"],
  ["bounded ore and flat, with the new keys", [[2, 5, 9], [3, 1, 12]], '{"ore":"5..9","flat":"..12"}', "--ore 5..9 --flat ..12"],
  ["places and the largest lake", [[6, 20, 135], [7, 10, 30], [8, 49, 49]], '{"largest_lake":"20..","lake_in":"10..30","tree_in":49}',
    "--largest-lake 20.. --lake-in 10..30 --tree-in 49"],
  ["every criterion", [[0, 1, 1], [1, 0, 3], [2, 3, 1985], [3, 5, 5], [4, 2, 20], [5, 30, 49], [6, 0, 9], [7, 0, 49], [8, 3, 8]],
    '{"lakes":1,"trees":"..3","min_ore":3,"flat":5,"highest":"2..20","lowest":"30..","largest_lake":"..9","lake_in":"0..","tree_in":"3..8"}',
    "--lakes 1 --trees ..3 --min-ore 3 --flat 5 --highest 2..20 --lowest 30.. --largest-lake ..9 --lake-in 0.. --tree-in 3..8"],
];

for (const [what, asked, json, options] of WRITTEN) {
  test(`criteria of ${what} are written as find writes them, ${json}`, async () => {
    assert.equal(Criteria.json(TABLE, asked), json);
    const described = (await generator).describe(json);
    assert.deepEqual([described.json, described.options, described.asked], [json, options, asked]);
  });

  test(`criteria of ${what} in an address read back as asked`, async () => {
    const check = (await generator).checkCriterion;
    const problems = [];
    const params = new URLSearchParams(Criteria.params(TABLE, asked));
    assert.deepEqual(Criteria.fromParams(TABLE, params, check, problems), asked);
    assert.deepEqual(problems, []);
  });
}

// A shard line's criteria (parsed) and what the page reads of them.
const OBJECTS = [
  ["older keys, numbers for at least", { min_ore: 10, longest_flat: 20 }, { asked: [[2, 10, 1985], [3, 20, 50]] }],
  ["keys out of the table's order", { tree_in: "..6", lakes: "2..4" }, { asked: [[0, 2, 4], [8, 0, 6]] }],
  ["none", {}, { asked: [] }],
  ["a key that is none of find's", { rivers: 2 }, { problems: ['find has no criterion "rivers"'] }],
  ["values no world reaches", { lakes: 9 },
    { problems: ['--lakes takes N, N..M, N.. or ..M of whole numbers from 0 to 5, not "9", which no world reaches'] }],
  ["a range under an older key", { min_ore: "5..9" },
    { problems: ['--min-ore takes a whole number N (at least N) from 0 to 1985, not "5..9"'] }],
];

for (const [what, object, read] of OBJECTS) {
  test(`a shard line's criteria of ${what} read as find reads them`, async () => {
    assert.deepEqual(Criteria.fromObject(TABLE, object, (await generator).checkCriterion), read);
  });
}

test("an address's criteria that find refuses are named and left out, the others kept", async () => {
  const problems = [];
  const params = new URLSearchParams("lakes=2..1&lake_in=10..30&tree_in=x&zoom=3");
  assert.deepEqual(Criteria.fromParams(TABLE, params, (await generator).checkCriterion, problems), [[7, 10, 30]]);
  assert.deepEqual(problems, [
    "the address's lakes: --lakes takes N, N..M, N.. or ..M of whole numbers from 0 to 5, not \"2..1\", which is empty; left out",
    "the address's tree_in: --tree-in takes A, A..B, A.. or ..B of columns from 0 to 49, not \"x\"; left out",
  ]);
});
