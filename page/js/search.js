// The seed search: a form with the criteria of worldtool find and a range of seeds, run in the
// workers of SearchPool, with its progress (share done, seeds per second, time left), a stop
// that keeps what was found and a continue. The matches go to the gallery in seed order, and
// save as JSON Lines, byte for byte what worldtool find --json prints for the seeds searched.
// Every match is counted, but only the first KEPT are kept: a broad search finds billions, far
// more than a page can hold, and worldtool find lists them all.
// Uses: Bytes, SeedText, SaveFile.
"use strict";

const Search = (() => {
  const PROGRESS_EVERY = 500; // ms
  const KEPT = 100000; // as many as worldtool page --matches puts into a page
  const WHOLE = /^[0-9]+$/;
  const SAVED_NAME = "matches.jsonl";
  // Each criterion, in find's order: its field, its key in find's JSON (as the module takes it),
  // find's option, and the values find takes.
  const CRITERIA = [
    { field: "search-lakes", json: "lakes", option: "--lakes", low: 0, high: 2500 },
    { field: "search-trees", json: "trees", option: "--trees", low: 0, high: 2500 },
    { field: "search-ore", json: "min_ore", option: "--min-ore", low: 0, high: 2500 },
    { field: "search-flat", json: "longest_flat", option: "--longest-flat", low: 1, high: 50 },
  ];
  const RANGE = [
    { field: "search-from", fallback: -2147483648, what: "the first seed" },
    { field: "search-to", fallback: 2147483647, what: "the last seed" },
  ];

  const counted = (count, one, many) => `${count} ${count === 1 ? one : many}`;
  const byId = (id) => document.getElementById(id);

  function duration(seconds) {
    const s = Math.round(seconds);
    const two = (n) => String(n).padStart(2, "0");
    return `${Math.floor(s / 3600)}:${two(Math.floor(s / 60) % 60)}:${two(s % 60)}`;
  }

  // The search that the form's fields ask for, `textOf(field)` giving each one's text: { from,
  // to, asked (the criteria given, by find's JSON keys in find's order) }, or { problems } naming
  // each field that find would refuse; either with `invalid`, the fields refused.
  function parseForm(textOf) {
    const problems = [];
    const invalid = [];
    const asked = {};
    for (const { field, json, option, low, high } of CRITERIA) {
      const text = textOf(field);
      const value = WHOLE.test(text) ? Number(text) : NaN;
      if (text === "") continue;
      if (value >= low && value <= high) {
        asked[json] = value;
        continue;
      }
      invalid.push(field);
      problems.push(`${option} takes a whole number from ${low} to ${high}, not ${Bytes.quoted(text)}`);
    }
    const [from, to] = RANGE.map(({ field, fallback, what }) => {
      const text = textOf(field);
      const parsed = text === "" ? { seed: fallback } : SeedText.parse(text);
      if ("seed" in parsed) return parsed.seed;
      invalid.push(field);
      problems.push(`${what}: ${parsed.problem}`);
      return fallback;
    });
    if (problems.length === 0 && from > to) problems.push(`the first seed ${from} lies after the last ${to}`);
    return problems.length > 0 ? { problems, invalid } : { from, to, asked, invalid };
  }

  // The form as a search (see parseForm), each field it refuses marked invalid.
  function readForm() {
    const read = parseForm((field) => byId(field).value);
    for (const { field } of [...CRITERIA, ...RANGE]) byId(field).toggleAttribute("aria-invalid", read.invalid.includes(field));
    return read;
  }

  // find's command for the seeds from `from` to `last` of a search for `asked` (find's JSON keys).
  function findCommand(asked, from, last) {
    const options = CRITERIA.filter(({ json }) => json in asked).map(({ json, option }) => `${option} ${asked[json]}`);
    return ["worldtool find", ...options, `--from ${from} --to ${last} --json`].join(" ");
  }

  // `messages` says what happens; `gallery` lists the matches; `pool()` gives the workers,
  // made at the first search; `refusal()` is why no search can run, or null.
  function create({ messages, gallery, pool, refusal }) {
    // The search run last: its range and criteria, the match lines kept and their count, the
    // count of all its matches, the last seed searched, and when this run started and how many
    // seeds were searched before it. A list loaded from elsewhere has no range and cannot be
    // continued.
    let search = null;
    let ticker = null;
    let running = null; // the note that a run is under way, while it is

    // What the form holds, field by field: a search goes on only under the form it started from.
    const formText = () => [...CRITERIA, ...RANGE].map(({ field }) => byId(field).value).join("\n");

    function setButtons() {
      const resumable = Boolean(search && search.range && search.last < search.to && !running);
      const edited = resumable && formText() !== search.form;
      byId("search-start").disabled = Boolean(running);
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

    // A stretch of seeds searched: the match lines kept of it, the count of all its matches, and
    // the last seed searched so far.
    function found(lines, count, last) {
      search.last = last;
      search.count += count;
      // Kept as one piece of the file a stretch, which holds far less than a string a line.
      if (lines.length > 0) search.lines.push(`${lines.join("\n")}\n`);
      search.kept += lines.length;
      if (count > 0) gallery.add(lines.map((line) => JSON.parse(line)), search.count);
    }

    function ended(last, workers) {
      clearInterval(ticker);
      running.remove();
      running = null;
      search.last = last;
      showProgress();
      const { from, to } = search;
      const matches = counted(search.count, "match", "matches");
      if (last === to) {
        messages.note(`Searched the ${counted(to - from + 1, "seed", "seeds")} from ${from} to ${to} with ` +
          `${counted(workers, "worker", "workers")}: ${matches}.`);
      } else if (last < from) {
        messages.note(`Stopped before any seed was searched: ${matches}.`);
      } else {
        messages.note(`Stopped: every seed from ${from} to ${last} searched, ${matches}. Continue goes on from ${last + 1}.`);
      }
      if (search.count > search.kept)
        messages.note(`The page keeps the first ${search.kept} of them, for the gallery and the saved file; ` +
          `${findCommand(search.asked, search.from, last)} lists them all.`);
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
      running = messages.note(`Searching the seeds from ${from} to ${search.to} with ${counted(workers.size, "worker", "workers")}…`);
      byId("search-progress").hidden = false;
      setButtons();
      ticker = setInterval(showProgress, PROGRESS_EVERY);
      workers.start(from, search.to, search.asked, KEPT - search.kept, found, (last) => ended(last, workers.size));
    }

    byId("search-form").addEventListener("submit", (event) => {
      event.preventDefault();
      messages.clear();
      const why = refusal();
      if (why) return messages.problem(why);
      const read = readForm();
      if (read.problems) {
        for (const problem of read.problems) messages.problem(`${problem[0].toUpperCase()}${problem.slice(1)}.`);
        return;
      }
      const { from, to, asked } = read;
      search = { from, to, asked, form: formText(), range: true, lines: [], kept: 0, count: 0, last: from - 1 };
      gallery.set([], read.asked);
      run(read.from);
    });
    byId("search-stop").addEventListener("click", () => pool().stop());
    byId("search-continue").addEventListener("click", () => run(search.last + 1));
    byId("search-form").addEventListener("input", setButtons);
    byId("search-save").addEventListener("click", () =>
      SaveFile.save(new Blob(search.lines, { type: "application/jsonl" }), SAVED_NAME));
    setButtons();

    return {
      // Lists matches found elsewhere (the lines of find --json, a match each, and the search's
      // criteria or null), as the results of a search done; their criteria fill the form.
      load(lines, criteria) {
        const matches = lines.map((line) => JSON.parse(line));
        for (const { field, json } of CRITERIA) byId(field).value = criteria && json in criteria ? criteria[json] : "";
        search = { range: false, lines: lines.map((line) => `${line}\n`), kept: matches.length, count: matches.length };
        gallery.set(matches, criteria);
        setButtons();
      },
    };
  }

  return { parseForm, findCommand, duration, create };
})();
