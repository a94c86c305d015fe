// Runs the seed search's test module (wasmsearch.cpp) under node, outside any browser:
//   node wasmsearch.js MODULE.wasm DIR FIRST LAST CRITERIA...
// searches the seeds from FIRST to LAST under each CRITERIA (find's JSON of them, as a shard line
// gives it: {"lakes":2,"min_ore":10}) on the module's lanes, on its plain path and as a list of
// those seeds, and writes the match lines of criteria number N, byte for byte as the module made
// them, to DIR/N.lanes, DIR/N.plain and DIR/N.list.
"use strict";

const fs = require("fs");
const path = require("path");

const PATHS = [
  { suffix: ".lanes", path: 1 },
  { suffix: ".plain", path: 0 },
  { suffix: ".list", path: 2 },
];

function fail(message) {
  process.stderr.write(`wasmsearch: ${message}\n`);
  process.exit(1);
}

const [modulePath, dir, first, last, ...criteria] = process.argv.slice(2);
if (criteria.length === 0) fail("usage: node wasmsearch.js MODULE.wasm DIR FIRST LAST CRITERIA...");
const imports = {
  wasi_snapshot_preview1: {
    proc_exit(status) {
      throw new Error(`the module stopped with status ${status}`);
    },
  },
  env: { emscripten_notify_memory_growth() {} },
};
const compiled = new WebAssembly.Module(fs.readFileSync(modulePath));
const api = new WebAssembly.Instance(compiled, imports).exports;
api.__wasm_call_ctors();
if (api.vectorLanes() !== 1) fail("the module was built without its SIMD128 lanes");

criteria.forEach((text, number) => {
  const bytes = new TextEncoder().encode(text);
  for (const { suffix, path: searchPath } of PATHS) {
    new Uint8Array(api.memory.buffer, api.inputBuffer(bytes.length), bytes.length).set(bytes);
    const size = api.searchSeeds(Number(first), Number(last), searchPath);
    if (size < 0) fail(`not criteria: ${text}`);
    // The memory may have grown during the call, which replaces its buffer: the view is made after.
    const lines = new Uint8Array(api.memory.buffer, api.outputText(), size);
    fs.writeFileSync(path.join(dir, `${number}${suffix}`), lines);
  }
});
