// The search form read as find reads its options: each criterion within find's bounds, the range
// of seeds as generate takes seeds; find's command for what was asked; the time left as shown.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { Search } = require("./pagescripts").modules("Search");

const FIELDS = { lakes: "search-lakes", trees: "search-trees", ore: "search-ore", flat: "search-flat", from: "search-from", to: "search-to" };

// The form with the fields given, the others empty.
const form = (given) => (field) => {
  const name = Object.keys(FIELDS).find((key) => FIELDS[key] === field);
  return given[name] === undefined ? "" : given[name];
};

const SEARCHES = [
  ["nothing: the whole range, no criteria", {}, { from: -2147483648, to: 2147483647, asked: {} }],
  ["each criterion, in find's order", { flat: "50", ore: "0", trees: "2500", lakes: "3", from: "-5", to: "5" },
    { from: -5, to: 5, asked: { lakes: 3, trees: 2500, min_ore: 0, longest_flat: 50 } }],
  ["one seed", { from: "7", to: "7" }, { from: 7, to: 7, asked: {} }],
  ["leading zeros", { lakes: "007", from: "-0" }, { from: 0, to: 2147483647, asked: { lakes: 7 } }],
];

for (const [what, given, read] of SEARCHES) {
  test(`a form of ${what} asks for that search`, () => {
    assert.deepEqual(Search.parseForm(form(given)), { ...read, invalid: [] });
  });
}

const REFUSALS = [
  ["lakes past find's bound", { lakes: "2501" }, ["search-lakes"], ["--lakes takes a whole number from 0 to 2500, not \"2501\""]],
  ["a flat stretch of no columns", { flat: "0" }, ["search-flat"], ["--longest-flat takes a whole number from 1 to 50, not \"0\""]],
  ["a sign before a criterion", { trees: "-1", ore: "+3" }, ["search-trees", "search-ore"],
    ["--trees takes a whole number from 0 to 2500, not \"-1\"", "--min-ore takes a whole number from 0 to 2500, not \"+3\""]],
  ["a range beyond the seeds", { to: "2147483648" }, ["search-to"],
    ["the last seed: a seed is a whole number from -2147483648 to 2147483647, not \"2147483648\""]],
  ["a range backwards", { from: "10", to: "9" }, [], ["the first seed 10 lies after the last 9"]],
];

for (const [what, given, invalid, problems] of REFUSALS) {
  test(`a form of ${what} is refused, naming why`, () => {
    assert.deepEqual(Search.parseForm(form(given)), { problems, invalid });
  });
}

const COMMANDS = [
  [{}, 0, 99, "worldtool find --from 0 --to 99 --json"],
  [{ longest_flat: 9, lakes: 2 }, -5, 5, "worldtool find --lakes 2 --longest-flat 9 --from -5 --to 5 --json"],
  [{ lakes: 0, trees: 1, min_ore: 2, longest_flat: 3 }, 1, 2,
    "worldtool find --lakes 0 --trees 1 --min-ore 2 --longest-flat 3 --from 1 --to 2 --json"],
];

for (const [asked, from, last, command] of COMMANDS) {
  test(`find lists them all as ${command}`, () => {
    assert.equal(Search.findCommand(asked, from, last), command);
  });
}

for (const [seconds, shown] of [[0, "0:00:00"], [59.6, "0:01:00"], [3599, "0:59:59"], [90061, "25:01:01"]]) {
  test(`${seconds} s left show as ${shown}`, () => {
    assert.equal(Search.duration(seconds), shown);
  });
}
