// The seed search: the form of SearchForm (find's criteria and a range of seeds), run in the
// workers of SearchPool, with its progress (share done, seeds per second, time left) and its
// funnel, a stop that keeps what was found and a continue; or the gallery's seeds searched again
// for the form's criteria, as worldtool find --seeds searches a file of matches. The matches go
// to the gallery in seed order, and save as JSON Lines, byte for byte what worldtool find --json
// prints for the seeds searched. Every match is counted, but only the first KEPT are kept: a
// broad search finds billions, far more than a page can hold, and worldtool find lists them all.
// Uses: Criteria, SearchForm, Funnel, SaveFile.
"use strict";

const Search = (() => {
  const PROGRESS_EVERY = 500; // ms
  const KEPT = 100000; // as many as worldtool page --matches puts into a page
  const SAVED_NAME = "matches.jsonl";

  const counted = (count, one, many) => `${count} ${count === 1 ? one : many}`;
  const byId = (id) => document.getElementById(id);

  function duration(seconds) {
    const s = Math.round(seconds);
    const two = (n) => String(n).padStart(2, "0");
    return `${Math.floor(s / 3600)}:${two(Math.floor(s / 60) % 60)}:${two(s % 60)}`;
  }

  // find's command for the seeds from `from` to `last` of a search with find's options `options`.
  const findCommand = (options, from, last) =>
    ["worldtool find", ...(options ? [options] : []), `--from ${from} --to ${last} --json`].join(" ");

  // `messages` says what happens; `gallery` lists the matches; `pool()` gives the workers,
  // made at the first search; `refusal()` is why no search can run, or null; `table` is the page's
  // table of criteria and `generator` the page's module, which reads and describes criteria.
  function create({ messages, gallery, pool, refusal, table, generator }) {
    const form = SearchForm.create(byId("search-criteria"), table, (index, text) => generator.checkCriterion(index, text));
    const funnel = Funnel.create(byId("search-funnel-title"), byId("search-funnel"));
    // The search run last: its criteria (asked, find's JSON and options of them, and the options
    // of each alone in the order the search decides them), the positions it covers (the seeds
    // from `from` to `to`, or with `seeds` the places in that list, a gallery searched again), the
    // match lines kept and their count, the count of all its matches, its funnel, the last
    // position searched, and when this run started and how many were searched before it. Only a
    // range can be continued; matches loaded from elsewhere have neither.
    let search = null;
    let ticker = null;
    let running = null; // the note that a run is under way, while it is

    // What the module says of the criteria `asked`: find's JSON and options of them, and the
    // options of each one alone, in the order the search decides them.
    function described(asked) {
      const json = Criteria.json(table, asked);
      const { options, order } = generator.describe(json);
      const alone = order.map((index) => generator.describe(Criteria.json(table, asked.filter(([at]) => at === index))).options);
      return { asked, json, options, alone };
    }

    function setButtons() {
      const resumable = Boolean(search && search.range && search.last < search.to && !running);
      const edited = resumable && form.text() !== search.form;
      byId("search-start").disabled = Boolean(running);
      byId("search-again").disabled = Boolean(running) || gallery.seeds().length === 0;
      byId("search-stop").disabled = !running;
      byId("search-continue").disabled = !resumable || edited;
      byId("search-edited").hidden = !edited;
      byId("search-save").disabled = Boolean(running) || !search;
    }

    function showProgress() {
      const total = search.to - search.from + 1;
      const searched = search.last - search.from + 1;
      const seconds = (performance.now() - search.started) / 1000;
      const rate = (searched - search.searchedBefore) / seconds;
      const left = rate > 0 ? duration((total - searched) / rate) : "?";
      byId("search-progress").value = searched / total;
      byId("search-progress-text").textContent = `${(100 * searched / total).toFixed(1)}% done, ` +
        `${Math.round(rate)} seeds/s, ${counted(search.count, "match", "matches")}, ${left} left`;
    }

    // A stretch searched: the match lines kept of it, the count of all its matches, the last
    // position searched so far and the stretch's funnel, added to the search's.
    function found(lines, count, last, stretchFunnel) {
      search.last = last;
      search.count += count;
      search.funnel = search.funnel.map((counted, k) => counted + (stretchFunnel[k] || 0));
      funnel.show(search.funnel, search.alone);
      // Kept as one piece of the file a stretch, which holds far less than a string a line.
      if (lines.length > 0) search.lines.push(`${lines.join("\n")}\n`);
      search.kept += lines.length;
      if (count > 0) gallery.add(lines.map((line) => JSON.parse(line)), search.count);
    }

    // What the search's end says: of a range, or of a gallery's seeds.
    function endNote(last, workers) {
      const { from, to } = search;
      const matches = counted(search.count, "match", "matches");
      const by = `with ${counted(workers, "worker", "workers")}: ${matches}.`;
      if (last < from) return `Stopped before any seed was searched: ${matches}.`;
      if (search.seeds) {
        return last === to ? `Searched the ${counted(to + 1, "seed", "seeds")} of the gallery ${by}`
          : `Stopped: the first ${counted(last + 1, "seed", "seeds")} of the gallery's ${to + 1} searched, ${matches}.`;
      }
      return last === to ? `Searched the ${counted(to - from + 1, "seed", "seeds")} from ${from} to ${to} ${by}`
        : `Stopped: every seed from ${from} to ${last} searched, ${matches}. Continue goes on from ${last + 1}.`;
    }

    function ended(last, workers) {
      clearInterval(ticker);
      running.remove();
      running = null;
      search.last = last;
      showProgress();
      messages.note(endNote(last, workers));
      if (search.count > search.kept)
        messages.note(`The page keeps the first ${search.kept} of them, for the gallery and the saved file; ` +
          `${findCommand(search.options, search.from, last)} lists them all.`);
      setButtons();
    }

    function run(from) {
      let workers;
      try {
        workers = pool();
      } catch (error) {
        messages.problem(`The search cannot start its workers: ${error.message}.`);
        return;
      }
      search.started = performance.now();
      search.searchedBefore = search.last - search.from + 1;
      messages.clear();
      const what = search.seeds ? `the ${counted(search.seeds.length, "seed", "seeds")} of the gallery`
        : `the seeds from ${from} to ${search.to}`;
      running = messages.note(`Searching ${what} with ${counted(workers.size, "worker", "workers")}\u2026`);
      byId("search-progress").hidden = false;
      setButtons();
      ticker = setInterval(showProgress, PROGRESS_EVERY);
      workers.start({ from, to: search.to, criteria: search.json, keep: KEPT - search.kept, seeds: search.seeds }, found,
        (last) => ended(last, workers.size));
    }

    // The form's criteria, or null with each problem said; `range` whether its seeds count too.
    function readForm(range) {
      messages.clear();
      const why = refusal();
      if (why) {
        messages.problem(why);
        return null;
      }
      const read = form.read(range);
      if (read.problems.length === 0) return read;
      messages.problem(`find refuses what the form asks: ${read.problems.map(({ text }) => text).join("; ")}.`);
      return null;
    }

    // A new search of `positions` ({ from, to, seeds }) for the criteria `asked`.
    function begin(asked, positions) {
      search = { ...described(asked), ...positions, form: form.text(), lines: [], kept: 0, count: 0, last: positions.from - 1 };
      search.funnel = new Array(search.alone.length + 1).fill(0);
      funnel.show(search.funnel, search.alone);
      gallery.set([], asked);
      run(positions.from);
    }

    byId("search-form").addEventListener("submit", (event) => {
      event.preventDefault();
      const read = readForm(true);
      if (read) begin(read.asked, { from: read.from, to: read.to, range: true, seeds: null });
    });
    byId("search-again").addEventListener("click", () => {
      const read = readForm(false);
      const seeds = gallery.seeds();
      if (read) begin(read.asked, { from: 0, to: seeds.length - 1, range: false, seeds });
    });
    byId("search-stop").addEventListener("click", () => pool().stop());
    byId("search-continue").addEventListener("click", () => run(search.last + 1));
    byId("search-form").addEventListener("input", setButtons);
    byId("search-save").addEventListener("click", () =>
      SaveFile.save(new Blob(search.lines, { type: "application/jsonl" }), SAVED_NAME));
    funnel.clear();
    setButtons();

    return {
      // Lists matches found elsewhere (the lines of find --json, a match each, and the search's
      // criteria as the JSON object of a shard line, or null), as the results of a search done;
      // their criteria fill the form.
      load(lines, criteria) {
        const matches = lines.map((line) => JSON.parse(line));
        const read = criteria && Criteria.fromObject(table, criteria, generator.checkCriterion);
        if (read && read.problems) for (const problem of read.problems) messages.problem(`The matches' criteria: ${problem}.`);
        const asked = read && read.asked ? read.asked : null;
        form.fill(asked || []);
        search = { range: false, lines: lines.map((line) => `${line}\n`), kept: matches.length, count: matches.length };
        gallery.set(matches, asked);
        setButtons();
      },
    };
  }

  return { findCommand, duration, create };
})();
