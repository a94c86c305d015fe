// Seeds typed as worldtool generate takes them (strtoll in base 10, from a sign or a digit, to the
// end, within 32 bits): each row a text and the seed it is, or null where generate refuses it.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { SeedText } = require("./pagescripts").modules("SeedText");

const RANGE = "a seed is a whole number from -2147483648 to 2147483647, not";

const ROWS = [
  ["0", 0],
  ["1400", 1400],
  ["-1", -1],
  ["-0", 0],
  ["00012", 12],
  ["2147483647", 2147483647],
  ["-2147483648", -2147483648],
  ["2147483648", null],
  ["-2147483649", null],
  ["99999999999999999999", null],
  ["", null],
  ["-", null],
  ["+5", null],
  [" 5", null],
  ["5 ", null],
  ["1.0", null],
  ["1e3", null],
  ["0x10", null],
  ["--5", null],
  ["٣", null], // a digit, but not one generate reads
  ["12abc", null],
];

for (const [text, seed] of ROWS) {
  test(`${JSON.stringify(text)} is ${seed === null ? "refused" : `seed ${seed}`}`, () => {
    const parsed = SeedText.parse(text);
    if (seed === null) {
      assert.equal("seed" in parsed, false);
      assert.equal(parsed.problem, `${RANGE} "${text}"`);
    } else {
      assert.deepEqual(parsed, { seed });
      assert.ok(!Object.is(parsed.seed, -0), "no negative zero");
    }
  });
}

test("a refused text is quoted cut short at 60 characters", () => {
  const text = "x".repeat(61);
  assert.equal(SeedText.parse(text).problem, `${RANGE} "${"x".repeat(60)}…"`);
});
