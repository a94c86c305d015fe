// The programs' generator, node registry, map reader and survey compiled to WebAssembly: the
// page's one way to make a world's cells, from a seed or from a map file's bytes, and to say what
// worldtool info says of it. The module's registry holds the page's node list in id order, so its
// ids are the page's.
"use strict";

const Generator = (() => {
  const CELLS = 50 * 50;

  // An instance of the module, with its buffers: the page's and each search worker's. It uses
  // nothing outside itself, for its text is also put into the workers' code.
  function connect(module) {
    const imports = {
      wasi_snapshot_preview1: {
        proc_exit(status) {
          throw new Error(`the generator stopped with status ${status}`);
        },
      },
      // Views of the memory are made afresh after every call, so a growth needs no notice.
      env: { emscripten_notify_memory_growth() {} },
    };
    const api = new WebAssembly.Instance(module, imports).exports;
    api.__wasm_call_ctors();
    const decoder = new TextDecoder();
    return {
      api,
      // The memory may grow during a call, which replaces its buffer: views are made afresh.
      put(bytes) {
        const at = api.inputBuffer(bytes.length);
        new Uint8Array(api.memory.buffer, at, bytes.length).set(bytes);
      },
      // The text of the last answer, `size` bytes.
      answer(size) {
        return size > 0 ? decoder.decode(new Uint8Array(api.memory.buffer, api.outputText(), size)) : "";
      },
      ints(at, count) {
        return new Int32Array(api.memory.buffer, at, count).slice();
      },
    };
  }

  // Compiles the module (a small one: compiled at once, on this thread) and registers the nodes.
  function load(moduleBytes, nodes) {
    const module = new WebAssembly.Module(moduleBytes);
    const { api, put, answer, ints } = connect(module);

    // The module's own log lines go to the browser's console, as the programs' go to theirs.
    function passLog() {
      const logged = api.takeLog();
      if (logged > 0) for (const line of answer(logged).trimEnd().split("\n")) console.warn(`generator: ${line}`);
    }

    // Calls an entry point that answers in text: its result and the text, read before the log's
    // lines replace it.
    function ask(entry, ...args) {
      const result = entry(...args);
      const text = answer(api.outputSize());
      passLog();
      return { result, text };
    }

    const cells = () => ints(api.worldCells(), CELLS);

    for (const node of nodes) {
      put(node.nameBytes);
      if (api.addNode(...node.rgb) !== node.id) throw new Error(`node ${node.id} could not be registered`);
    }

    // The generator's node names the node list lacks; none when it has them all.
    function missingNodes() {
      const { text } = ask(api.missingNodes);
      return text === "" ? [] : text.split(", ");
    }

    // What worldtool info --json says of the world made last, from "nodes" to "trees", as
    // `figures`, and each cell's marks for the layers (see Layers).
    function survey() {
      const { text } = ask(api.surveyWorld);
      return { figures: JSON.parse(text), marks: ints(api.surveyMarks(), CELLS) };
    }

    // The cells of the world of `seed`, as worldtool generate --seed writes them.
    function generate(seed) {
      api.generateSeed(seed);
      passLog();
      return cells();
    }

    // The cells of a map file as the viewer reads it (-1 where the file reaches no cell), and
    // where the file departs from the format, as worldtool info reports it.
    function read(bytes) {
      put(bytes);
      const { result: count, text } = ask(api.readMap);
      const lines = count > 0 ? text.trimEnd().split("\n") : [];
      const deviations = lines.map((line) => {
        const [kind, at, token, message] = line.split("\t");
        return { kind, line: Number(at), token: Number(token), message };
      });
      return { cells: cells(), deviations };
    }

    return { module, missingNodes, survey, generate, read };
  }

  return { connect, load };
})();
