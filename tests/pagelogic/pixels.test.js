// The view's pixel loop, which the gallery's pictures share: cells (column-major, as the map file
// holds them) become a picture's pixels (row-major), each in its node's colour, opaque; an id no
// node has shows as the background.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { View } = require("./pagescripts").modules("View");

const SIZE = 50;
const NODES = [[0, 0, 0], [200, 220, 255], [120, 60, 20], [250, 5, 128]].map((rgb, id) => ({ id, rgb }));

// The pixel that cell (x, y) fills, read from the picture's bytes: x across, y down.
const pixelAt = (data, x, y) => Array.from(data.subarray((y * SIZE + x) * 4, (y * SIZE + x) * 4 + 4));

const PICTURES = [
  ["one node", () => 1],
  ["a node a column", (x) => x % 4],
  ["a node a row", (x, y) => y % 4],
  ["ids no node has", (x, y) => ((x + y) % 3 === 0 ? -1 : (x * y) % 6)],
];

for (const [what, idOf] of PICTURES) {
  test(`a picture of ${what} shows each cell in its node's colour`, () => {
    const cells = [];
    for (let x = 0; x < SIZE; x++) for (let y = 0; y < SIZE; y++) cells.push(idOf(x, y));
    const pixels = { data: new Uint8ClampedArray(SIZE * SIZE * 4) };
    View.fillPixels(pixels, cells, (id) => View.colourIn(NODES, id));
    for (let x = 0; x < SIZE; x++)
      for (let y = 0; y < SIZE; y++) {
        const id = idOf(x, y);
        const rgb = id >= 0 && id < NODES.length ? NODES[id].rgb : [0, 0, 0];
        assert.deepEqual(pixelAt(pixels.data, x, y), [...rgb, 255], `cell (${x}, ${y})`);
      }
  });
}
