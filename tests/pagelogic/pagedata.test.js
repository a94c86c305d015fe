// The data worldtool page puts into the page, read back: the node list with its colours, the
// maps told apart by name and decoded when first asked for, the limit, the module and the matches.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { PageData } = require("./pagescripts").modules("PageData");

// The data's JSON as worldtool writes it: names and map texts a character a byte.
function dataText({ nodes = [["unknown", "#000000"]], maps = [], matches } = {}) {
  return JSON.stringify({
    nodes: nodes.map(([name, colour]) => ({ name, colour })),
    maps: maps.map(([name, text]) => ({ name, text })),
    map_limit: 1048576,
    ...(matches ? { matches } : {}),
    generator: Buffer.from([0, 97, 115, 109]).toString("base64"),
  });
}

test("nodes keep their ids, names (bytes and shown as UTF-8) and colours", () => {
  const grus = Buffer.from("grüne", "utf8").toString("latin1");
  const { nodes } = PageData.parse(dataText({ nodes: [["unknown", "#000000"], [grus, "#10ff0A"]] }));
  assert.deepEqual(nodes.map(({ id, name, rgb, css }) => ({ id, name, rgb, css })), [
    { id: 0, name: "unknown", rgb: [0, 0, 0], css: "rgb(0, 0, 0)" },
    { id: 1, name: "grüne", rgb: [16, 255, 10], css: "rgb(16, 255, 10)" },
  ]);
  assert.deepEqual(Array.from(nodes[1].nameBytes), Array.from(Buffer.from("grüne", "utf8")));
});

for (const colour of ["#12345", "red", "#12345g", null]) {
  test(`a node coloured ${JSON.stringify(colour)} is refused`, () => {
    assert.throws(() => PageData.parse(dataText({ nodes: [["x", colour]] })), /a node's colour is/);
  });
}

const NAMES = [
  ["names given once", ["a", "b"], ["a", "b"]],
  ["a name given twice", ["world/map", "world/map"], ["world/map", "world/map (2)"]],
  ["a name given thrice around one already numbered", ["m", "m (2)", "m", "m"], ["m", "m (2)", "m (3)", "m (4)"]],
];

for (const [what, given, named] of NAMES) {
  test(`maps of ${what} are named ${named.join(", ")}`, () => {
    const { maps } = PageData.parse(dataText({ maps: given.map((name) => [name, "1 \n"]) }));
    assert.deepEqual(maps.map((map) => map.name), named);
  });
}

test("a map's bytes are the bytes of its text, however often asked for", () => {
  const text = "4 4 \u00ff\u0000\r\n";
  const [map] = PageData.parse(dataText({ maps: [["m", text]] })).maps;
  assert.deepEqual(Array.from(map.bytes), Array.from(Buffer.from(text, "latin1")));
  assert.equal(map.bytes, map.bytes, "decoded once");
});

test("the limit, the module's bytes and the matches with their criteria read as written", () => {
  const matches = { lines: ['{"seed":1,"lakes":2,"trees":3,"ore":4,"longest_flat":5}'], criteria: '{"lakes":2}' };
  const data = PageData.parse(dataText({ matches }));
  assert.equal(data.mapLimit, 1048576);
  assert.deepEqual(Array.from(data.generator), [0, 97, 115, 109]);
  assert.deepEqual(data.matches, { lines: matches.lines, criteria: { lakes: 2 } });
  assert.equal(PageData.parse(dataText()).matches, null);
});
