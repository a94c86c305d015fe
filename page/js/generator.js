// The programs' generator, node registry, map reader, survey and seed search compiled to
// WebAssembly, reached through one door: a call's bytes go into the module's input, and every call
// answers one JSON object (page/wasm/exchange.h), which carries the module's log lines as well. A
// world comes whole from one call: a seed's or a map file's cells, with where the file departs
// from the format and what worldtool info says of it. The module's registry holds the page's node
// list in id order, so its ids are the page's.
// Uses: Bytes.
"use strict";

const Generator = (() => {
  // An instance of the module: the page's and each search worker's. Its `call(entry, args, input)`,
  // input being bytes for the entry point to read, gives the entry's answer and throws the
  // module's refusal; `exports` are the module's own, for a benchmark that times an entry alone.
  // It uses nothing outside itself, for its text is also put into the workers' code.
  function connect(module) {
    const imports = {
      wasi_snapshot_preview1: {
        proc_exit(status) {
          throw new Error(`the generator stopped with status ${status}`);
        },
      },
      // Views of the memory are made afresh at every use, so a growth needs no notice.
      env: { emscripten_notify_memory_growth() {} },
    };
    const api = new WebAssembly.Instance(module, imports).exports;
    api.__wasm_call_ctors();
    // JSON's escapes carry every byte past ASCII, one character a byte: the answer is ASCII, and
    // the text in it is read back as the bytes it stands for.
    const decoder = new TextDecoder();
    const text = (byteString) => decoder.decode(Uint8Array.from(byteString, (c) => c.charCodeAt(0)));

    // Each view of the memory is made after the call that may have grown it, which replaces its
    // buffer. A member carried beside the answer, {"int32s": [offset, count]} in it, is read as an
    // Int32Array of its own.
    function call(entry, args = [], input = null) {
      if (input) {
        const at = api.inputBuffer(input.length);
        new Uint8Array(api.memory.buffer, at, input.length).set(input);
      }
      const size = api[entry](...args);
      const at = api.outputText();
      const { log = [], ...answer } = JSON.parse(decoder.decode(new Uint8Array(api.memory.buffer, at, size)));
      for (const [key, value] of Object.entries(answer)) {
        if (value === null || typeof value !== "object" || !("int32s" in value)) continue;
        const [offset, count] = value.int32s;
        answer[key] = new Int32Array(api.memory.buffer, api.outputBinary() + offset, count).slice();
      }
      // The module's own log lines go to the console, as the programs' go to theirs.
      for (const line of log) console.warn(`generator: ${text(line)}`);
      if ("error" in answer) throw new Error(text(answer.error));
      return answer;
    }

    return { exports: api, call };
  }

  // The page's generator: compiles the module from its gzip-compressed bytes and registers
  // `nodes`. Gives `module` (for the search's workers), `missing` (the generator's node names that
  // the node list lacks), and the worlds. The decompression settles within the script's own
  // microtasks and the module, a small one, compiles at once on this thread: compiled off it, the
  // page waited for another task, and painted a frame without the world meanwhile.
  async function load(gzipped, nodes) {
    const module = new WebAssembly.Module(await Bytes.gunzip(gzipped));
    const { call } = connect(module);
    for (const node of nodes)
      if (call("addNode", node.rgb, node.nameBytes).id !== node.id) throw new Error(`node ${node.id} could not be registered`);
    const { missing } = call("missingNodes");

    // A world's answer: `cells` (node ids, column-major like the map, -1 where a map file reaches
    // no cell), `deviations` ({ kind, line, token, message } each, as worldtool info reports them),
    // `figures` (what worldtool info --json says of it, from "nodes" to "trees") and `marks` (each
    // cell's, for the layers; see Layers).
    const textOf = (byteString) => Bytes.toText(Bytes.fromByteString(byteString));
    const world = ({ deviations, ...rest }) =>
      ({ ...rest, deviations: deviations.map((d) => ({ ...d, message: textOf(d.message) })) });
    const encoder = new TextEncoder();

    return {
      module,
      missing,
      // The world of `seed`, as worldtool generate --seed writes it.
      generate: (seed) => world(call("generateSeed", [seed])),
      // The world of a map file's bytes, as the viewer reads it.
      read: (bytes) => world(call("readMap", [], bytes)),
      // The values that `text` asks of criterion `index` (its row in the page's table of criteria),
      // read as find reads its option (with `atLeast`, its older at-least option): { values:
      // [first, last] }, or { problem: the very words find refuses the text with }.
      checkCriterion(index, text, atLeast = false) {
        const { values, problem } = call("checkCriterion", [index, atLeast ? 1 : 0], encoder.encode(text));
        return values ? { values } : { problem: textOf(problem) };
      },
      // What the module says of criteria given as find's JSON of them: { options (find's), json,
      // asked, order (the order the search decides them in) }; throws for other text.
      describe: (json) => call("describeCriteria", [], encoder.encode(json)),
    };
  }

  return { connect, load };
})();
