// What the page says of a map file: one far too large is not read, and one that departs from the
// format is said to, in info's words, against sentences written out by hand.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { MapFiles } = require("./pagescripts").modules("MapFiles");

const LIMIT = 1048576;

const SIZES = [
  [0, null],
  [LIMIT, null],
  [LIMIT + 1, `"big.map" is ${LIMIT + 1} bytes, far more than a map file holds: not read (at most ${LIMIT})`],
];

for (const [size, said] of SIZES) {
  test(`a file of ${size} bytes is ${said ? "refused" : "read"}`, () => {
    assert.equal(MapFiles.tooLarge("big.map", size, LIMIT), said);
  });
}

const deviation = (kind, line, token, message) => ({ kind, line, token, message });

const REPORTS = [
  ["a well-formed file", [], { problems: [], details: [] }],
  ["one deviation of a whole line", [deviation("token-count", 3, 0, "49 tokens")], {
    problems: ["\"m\" departs from the map format in 1 place; it shows as the viewer reads it."],
    details: ["3: token-count: 49 tokens"],
  }],
  ["unknown ids among others", [deviation("unknown-id", 1, 4, "57 is no id"), deviation("not-a-number", 2, 9, "\"x4\""),
    deviation("unknown-id", 7, 50, "999 is no id")], {
    problems: ["\"m\" uses ids that the node list lacks, in 2 places: those cells show the unknown node.",
      "\"m\" departs from the map format in 3 places; it shows as the viewer reads it."],
    details: ["1:4: unknown-id: 57 is no id", "2:9: not-a-number: \"x4\"", "7:50: unknown-id: 999 is no id"],
  }],
  ["one unknown id", [deviation("unknown-id", 1, 1, "57 is no id")], {
    problems: ["\"m\" uses ids that the node list lacks, in 1 place: those cells show the unknown node.",
      "\"m\" departs from the map format in 1 place; it shows as the viewer reads it."],
    details: ["1:1: unknown-id: 57 is no id"],
  }],
];

for (const [what, deviations, report] of REPORTS) {
  test(`${what} is reported as such`, () => {
    assert.deepEqual(MapFiles.deviationReport("m", deviations), report);
  });
}
