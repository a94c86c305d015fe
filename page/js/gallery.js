// Matches of a search as a gallery: a small picture of each world with its seed and figures,
// sortable by each, each a link that opens its world with the search's criteria and the layers
// of them on. A match is what a line of find --json holds: its seed, and each figure it lists by
// the figure's key in the page's table of criteria (a lake's place as its columns, [first, last]).
// Each picture is drawn once, as it first comes into sight.
// Uses: World, View, Layers, Address, Criteria.
"use strict";

const Gallery = (() => {
  const STEP = 120; // cards shown at first, and added by each press of "Show more"

  // A figure as a match line's text gives it: "2", or a lake's columns "12..20".
  const figureText = (value) => (Array.isArray(value) ? value.join("..") : String(value));
  // What a match's line says of it, in find's words: "lakes 2, ..., lake at 12..20".
  const describe = (table, match) => table.filter((row) => row.figure_key in match)
    .map((row) => `${row.label} ${figureText(match[row.figure_key])}`).join(", ");

  // The layers for matches of the criteria `asked` (see Criteria); with criteria unknown
  // (null), the layer of every figure each match line gives.
  function layersFor(table, asked) {
    const rows = asked ? asked.map(([index]) => table[index]) : table.filter((row) => row.always_listed);
    const wanted = new Set(rows.flatMap((row) => Layers.FOR_CRITERION[row.key] || []));
    return Layers.NAMES.filter((name) => wanted.has(name));
  }

  // The figures to sort by: each match line's, and those of the criteria asked (or, with them
  // unknown, whatever else the first match lists), by their keys in a match.
  function sortKeys(table, asked, first) {
    const listed = (row, index) => row.always_listed ||
      (asked ? asked.some(([at]) => at === index) : Boolean(first) && row.figure_key in first);
    return table.filter(listed).map((row) => row.figure_key);
  }

  const compared = (a, b) => (Array.isArray(a) ? a[0] - b[0] || a[1] - b[1] : a - b);

  // `matches` (in seed order) sorted by `key` (seed or a figure), "ascending" or "descending",
  // the seed deciding between equal figures (a place by its first column, then its last): the
  // very array when that is seed order.
  function ordered(matches, key, order) {
    if (key === "seed" && order === "ascending") return matches;
    const sign = order === "descending" ? -1 : 1;
    return [...matches].sort((a, b) => sign * compared(a[key], b[key]) || a.seed - b.seed);
  }

  // `list` takes the cards, `summary` the count; `sortKey` and `sortOrder` are the sort's selects
  // and `more` the button that shows more. A world's picture shows the cells `cellsOf(seed)` gives
  // in the colours of `nodes`; `table` is the page's table of criteria.
  function create({ list, summary, sortKey, sortOrder, more, nodes, cellsOf, table }) {
    let matches = [];
    let total = 0; // the matches found, of which `matches` are the first
    let layers = [];
    let params = []; // the criteria in a link's address
    let shown = STEP;
    const cards = new Map(); // seed -> its card, so that its picture is drawn once
    const unpainted = new WeakMap(); // canvas -> its seed, until it first shows
    const colourOf = (id) => View.colourIn(nodes, id);

    function paint(canvas, seed) {
      const context = canvas.getContext("2d");
      const pixels = context.createImageData(World.SIZE, World.SIZE);
      View.fillPixels(pixels, cellsOf(seed), colourOf);
      context.putImageData(pixels, 0, 0);
    }

    const watcher = new IntersectionObserver((entries) => {
      for (const { target, isIntersecting } of entries) {
        if (!isIntersecting || !unpainted.has(target)) continue;
        paint(target, unpainted.get(target));
        unpainted.delete(target);
        watcher.unobserve(target);
      }
    });

    function card(match) {
      const picture = document.createElement("canvas");
      picture.width = World.SIZE;
      picture.height = World.SIZE;
      picture.className = "thumb";
      unpainted.set(picture, match.seed);
      watcher.observe(picture);
      const seed = document.createElement("span");
      seed.className = "seed";
      seed.textContent = `Seed ${match.seed}`;
      const figures = document.createElement("span");
      figures.className = "figures";
      figures.textContent = describe(table, match);
      const link = document.createElement("a");
      link.href = Address.seedLink(match.seed, layers, params);
      link.append(picture, seed, figures);
      const item = document.createElement("li");
      item.append(link);
      return item;
    }

    const inSeedOrder = () => sortKey.value === "seed" && sortOrder.value === "ascending";

    // The count of matches, with how many are kept and `listed` of those shown.
    function showCount(listed) {
      const parts = [total === 1 ? "1 match" : `${total} matches`];
      if (matches.length < total) parts.push(`the first ${matches.length} kept`);
      if (listed < matches.length) parts.push(`the first ${listed} shown`);
      summary.textContent = parts.join(", ");
      more.hidden = listed >= matches.length;
    }

    function render() {
      const items = ordered(matches, sortKey.value, sortOrder.value).slice(0, shown).map((match) => {
        if (!cards.has(match.seed)) cards.set(match.seed, card(match));
        return cards.get(match.seed);
      });
      list.replaceChildren(...items);
      showCount(items.length);
    }

    // The sort's keys for matches of `asked`, the key chosen kept where it still is one.
    function fillSortKeys(asked, first) {
      const chosen = sortKey.value;
      const keys = ["seed", ...sortKeys(table, asked, first)];
      sortKey.replaceChildren(...keys.map((key) => new Option(key.replace("_", " "), key)));
      sortKey.value = keys.includes(chosen) ? chosen : "seed";
    }

    fillSortKeys([], null);
    sortOrder.append(new Option("lowest first", "ascending"), new Option("highest first", "descending"));
    sortKey.addEventListener("change", render);
    sortOrder.addEventListener("change", render);
    more.addEventListener("click", () => {
      shown += STEP;
      render();
    });

    return {
      // Shows `found` (in seed order), matches of the criteria `asked` (see Criteria; null where
      // they are unknown), each opening its world with them and their layers.
      set(found, asked) {
        matches = found;
        total = found.length;
        layers = layersFor(table, asked);
        params = asked ? Criteria.params(table, asked) : [];
        fillSortKeys(asked, found[0]);
        shown = STEP;
        cards.clear();
        render();
      },
      // Adds matches that follow the ones kept in seed order, `count` found in all so far.
      add(found, count) {
        const full = matches.length >= shown;
        for (const match of found) matches.push(match);
        total = count;
        // In seed order, later seeds leave a full list as it is: only the count changes. The
        // search adds matches after every block, and a list made again each time holds it up.
        if (found.length === 0 || (full && inSeedOrder())) showCount(Math.min(shown, matches.length));
        else render();
      },
      // The seeds of the matches kept, rising, as find --seeds reads a file of them.
      seeds: () => matches.map((match) => match.seed),
    };
  }

  return { ordered, layersFor, sortKeys, describe, create };
})();
