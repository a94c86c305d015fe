// The programs' generator, node registry and map reader compiled to WebAssembly: the page's one
// way to make a world's cells, from a seed or from a map file's bytes. The module's registry holds
// the page's node list in id order, so its ids are the page's.
"use strict";

const Generator = (() => {
  const CELLS = 50 * 50;

  // Compiles the module (a small one: compiled at once, on this thread) and registers the nodes.
  function load(moduleBytes, nodes) {
    const imports = {
      wasi_snapshot_preview1: {
        proc_exit(status) {
          throw new Error(`the generator stopped with status ${status}`);
        },
      },
      // Views of the memory are made afresh after every call, so a growth needs no notice.
      env: { emscripten_notify_memory_growth() {} },
    };
    const instance = new WebAssembly.Instance(new WebAssembly.Module(moduleBytes), imports);
    const api = instance.exports;
    api.__wasm_call_ctors();

    // The memory may grow during a call, which replaces its buffer: views are made afresh.
    function put(bytes) {
      const at = api.inputBuffer(bytes.length);
      new Uint8Array(api.memory.buffer, at, bytes.length).set(bytes);
    }

    const decoder = new TextDecoder();
    function answer(size) {
      return size > 0 ? decoder.decode(new Uint8Array(api.memory.buffer, api.outputText(), size)) : "";
    }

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

    function cells() {
      return new Int32Array(api.memory.buffer, api.worldCells(), CELLS).slice();
    }

    for (const node of nodes) {
      put(node.nameBytes);
      if (api.addNode(...node.rgb) !== node.id) throw new Error(`node ${node.id} could not be registered`);
    }

    // The generator's node names the node list lacks; none when it has them all.
    function missingNodes() {
      const { text } = ask(api.missingNodes);
      return text === "" ? [] : text.split(", ");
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

    return { missingNodes, generate, read };
  }

  return { load };
})();
