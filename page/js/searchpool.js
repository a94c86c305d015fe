// The search's workers: one per core the browser reports, each with its own instance of the
// module, started from code inline in this file (a blob: address, so that it works opened from
// disk). A run covers positions from its first to its last: the seeds themselves in a range, or
// the places in a list of seeds (a gallery searched again). They are handed out in blocks from the
// start, each block sized to take about BLOCK_MS; the blocks' match lines and funnels are handed
// on strictly in order, so the positions searched always form one unbroken stretch from the
// start, as in worldtool find. A run keeps the lines of its first matches only, as many as it is
// asked to; the others it counts, and a block begun once that many are kept asks the module for
// its count alone.
"use strict";

const SearchPool = (() => {
  const BLOCK_MS = 100;
  const FIRST_BLOCK = 4096;
  const MIN_BLOCK = 256;
  const MAX_BLOCK = 1 << 22;

  // The funnels (arrays of counts in the same order) added up, count by count; [] for none.
  const added = (funnels) => funnels.reduce((sum, funnel) => funnel.map((count, k) => count + (sum[k] || 0)), []);

  // Runs in each worker: takes the compiled module, then searches block after block, the criteria
  // going to the module as find's JSON of them, a list's seeds after them a line each. Its text,
  // with the module's connection, is the worker's code.
  function work() {
    let call = null;
    const encoder = new TextEncoder();
    self.onmessage = ({ data }) => {
      if (data.module) {
        ({ call } = connect(data.module)); // defined before this in the worker's code
        return;
      }
      const start = performance.now();
      const { first, last, keep, criteria, seeds } = data;
      const { matches, count, funnel } = seeds
        ? call("searchList", [keep], encoder.encode(`${criteria}\n${seeds.join("\n")}`))
        : call("searchSeeds", [first, last, keep], encoder.encode(criteria));
      self.postMessage({ first, last, lines: matches, count, funnel, ms: performance.now() - start });
    };
  }

  const SOURCE = `"use strict";\nconst connect = ${Generator.connect};\n(${work})();\n`;

  // Workers for `module` (a compiled WebAssembly.Module); `problem(text)` hears a worker fail.
  function create(module, count, problem) {
    const address = URL.createObjectURL(new Blob([SOURCE], { type: "text/javascript" }));
    let run = null;

    // Hands a worker its next block, or lets it rest; once all rest, the run has ended, every
    // seed up to the last handed on searched.
    function handOut(helper) {
      if (run.stopping || run.next > run.to) {
        helper.busy = false;
        if (helpers.every((other) => !other.busy)) {
          const ended = run;
          run = null;
          ended.ended(ended.handed - 1);
        }
        return;
      }
      const first = run.next;
      const last = Math.min(run.to, first + helper.size - 1);
      run.next = last + 1;
      helper.busy = true;
      // Blocks before this one may still fill the lines kept: it is cut when handed on.
      const seeds = run.seeds && run.seeds.slice(first, last + 1);
      helper.worker.postMessage({ first, last, keep: run.keep - run.kept, criteria: run.criteria, seeds });
    }

    // A block done: kept until every block before it is, then handed on with those after it,
    // its lines as far as they are still kept, its funnel added to theirs.
    function took(helper, { first, last, lines, count, funnel, ms }) {
      const grown = Math.round(helper.size * (BLOCK_MS / Math.max(ms, 1)));
      helper.size = Math.min(MAX_BLOCK, Math.max(MIN_BLOCK, grown));
      run.done.set(first, { last, lines, count, funnel });
      const stretch = [];
      const funnels = [];
      let matches = 0;
      while (run.done.has(run.handed)) {
        const block = run.done.get(run.handed);
        run.done.delete(run.handed);
        const room = run.keep - run.kept;
        const taken = block.lines.slice(0, Math.max(room, 0));
        for (const line of taken) stretch.push(line);
        run.kept += taken.length;
        matches += block.count;
        funnels.push(block.funnel);
        run.handed = block.last + 1;
      }
      run.found(stretch, matches, run.handed - 1, added(funnels));
      handOut(helper);
    }

    const helpers = Array.from({ length: count }, () => {
      const helper = { worker: new Worker(address), busy: false, size: FIRST_BLOCK };
      helper.worker.postMessage({ module });
      helper.worker.onmessage = ({ data }) => took(helper, data);
      // A block lost stops the run where the seeds searched end.
      helper.worker.onerror = (event) => {
        event.preventDefault();
        problem(event.message || "a search worker failed");
        if (!run) return;
        run.stopping = true;
        handOut(helper);
      };
      return helper;
    });

    return {
      size: count,
      // Searches the positions from `from` to `to` (the seeds, or with `seeds` the places in that
      // list, rising seeds) for `criteria` (find's JSON of them), keeping the lines of the first
      // `keep` matches. `found(lines, count, last, funnel)` hears each stretch in order: the match
      // lines kept of it (find --json's, without their line feeds), the count of all its matches,
      // the last position searched so far and the stretch's funnel (the seeds searched, then how
      // many met each criterion, in the order the search decides them); `ended(last)` hears the
      // end, once every block begun is done.
      start({ from, to, criteria, keep, seeds = null }, found, ended) {
        run = { next: from, handed: from, to, criteria, keep, seeds, kept: 0, found, ended, stopping: false, done: new Map() };
        // Sized afresh: other criteria can take ten times as long a seed.
        for (const helper of helpers) helper.size = FIRST_BLOCK;
        for (const helper of helpers) handOut(helper);
      },
      // Hands out no more blocks; the run ends once the blocks begun are done.
      stop() {
        if (run) run.stopping = true;
      },
    };
  }

  return { create, added };
})();
