// The search form read as find reads its options: each criterion's two fields as one option's
// text, checked by the page's module in find's own words, the range of seeds as generate takes
// seeds; the fields filled again from criteria read back as those criteria; find's command for
// what was asked; and the time left as shown.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const zlib = require("node:zlib");
const page = require("./pagescripts");
const { TABLE } = require("./criteriatable");
const { Search, SearchForm, Generator } = page.modules("Search", "SearchForm", "Generator");

const generator = Generator.load(new Uint8Array(zlib.gzipSync(page.moduleBytes())), []);
const check = async () => (await generator).checkCriterion;

// The form with the fields given (by id without "search-"), the others empty.
const form = (given) => (id) => given[id.replace(/^search-/, "")] ?? "";

const SEARCHES = [
  ["nothing: the whole range, no criteria", {}, { from: -2147483648, to: 2147483647, asked: [] }],
  ["one value in both fields", { "lakes-from": "3", "lakes-to": "3", from: "-5", to: "5" }, { from: -5, to: 5, asked: [[0, 3, 3]] }],
  ["open ends, in the table's order", { "highest-to": "10", "ore-from": "15", "trees-from": "1", "trees-to": "2" },
    { from: -2147483648, to: 2147483647, asked: [[1, 1, 2], [2, 15, 1985], [4, 0, 10]] }],
  ["places", { "lake_in-from": "10", "lake_in-to": "30", "tree_in-from": " 45 ", from: "7", to: "7" },
    { from: 7, to: 7, asked: [[7, 10, 30], [8, 45, 49]] }],
  ["leading zeros", { "lakes-from": "002", "lakes-to": "004", from: "-0" }, { from: 0, to: 2147483647, asked: [[0, 2, 4]] }],
];

for (const [what, given, read] of SEARCHES) {
  test(`a form of ${what} asks for that search`, async () => {
    assert.deepEqual(SearchForm.parse(form(given), TABLE, await check()), { ...read, problems: [] });
  });
}

const REFUSALS = [
  ["lakes past the reach", { "lakes-from": "6", "lakes-to": "6" },
    [{ at: "search-lakes", text: '--lakes takes N, N..M, N.. or ..M of whole numbers from 0 to 5, not "6", which no world reaches' }]],
  ["a range backwards", { "flat-from": "9", "flat-to": "3" },
    [{ at: "search-flat", text: '--flat takes N, N..M, N.. or ..M of whole numbers from 1 to 50, not "9..3", which is empty' }]],
  ["a sign and a letter", { "trees-from": "-1", "tree_in-to": "x" }, [
    { at: "search-trees", text: '--trees takes N, N..M, N.. or ..M of whole numbers from 0 to 4, not "-1.."' },
    { at: "search-tree_in", text: '--tree-in takes A, A..B, A.. or ..B of columns from 0 to 49, not "..x"' }]],
  ["a range beyond the seeds", { to: "2147483648" },
    [{ at: "search-to", text: 'the last seed: a seed is a whole number from -2147483648 to 2147483647, not "2147483648"' }]],
  ["seeds backwards", { from: "10", to: "9" }, [{ at: "search-to", text: "the first seed 10 lies after the last 9" }]],
];

for (const [what, given, problems] of REFUSALS) {
  test(`a form of ${what} is refused in find's words, beside its fields`, async () => {
    assert.deepEqual(SearchForm.parse(form(given), TABLE, await check()).problems, problems);
  });
}

test("the fields filled for any criteria read back as those criteria", async () => {
  const checked = await check();
  TABLE.forEach((row, index) => {
    const [low, high] = row.reach;
    for (const [first, last] of [[low, low], [low, high], [low, low + 1], [high - 1, high], [high, high], [low + 1, high - 1]]) {
      const [from, to] = SearchForm.fieldTexts(row, first, last);
      const read = SearchForm.parse(form({ [`${row.key}-from`]: from, [`${row.key}-to`]: to }), TABLE, checked);
      assert.deepEqual(read.asked, [[index, first, last]], `${row.option} ${first}..${last} filled as ${from}, ${to}`);
    }
  });
});

const COMMANDS = [
  ["", 0, 99, "worldtool find --from 0 --to 99 --json"],
  ["--lakes 2..4 --min-ore 10 --lake-in 3..9", -5, 5, "worldtool find --lakes 2..4 --min-ore 10 --lake-in 3..9 --from -5 --to 5 --json"],
];

for (const [options, from, last, command] of COMMANDS) {
  test(`find lists them all as ${command}`, () => {
    assert.equal(Search.findCommand(options, from, last), command);
  });
}

for (const [seconds, shown] of [[0, "0:00:00"], [59.6, "0:01:00"], [3599, "0:59:59"], [90061, "25:01:01"]]) {
  test(`${seconds} s left show as ${shown}`, () => {
    assert.equal(Search.duration(seconds), shown);
  });
}

