// Matches of a search as a gallery: a small picture of each world with its seed and figures,
// sortable by each, each a link that opens its world with the layers of the search's criteria
// on. A match is what a line of find --json holds: { seed, lakes, trees, ore, longest_flat }. Each
// picture is drawn once, as it first comes into sight.
// Uses: World, View, Layers, Address.
"use strict";

const Gallery = (() => {
  const STEP = 120; // cards shown at first, and added by each press of "Show more"
  const FIGURES = ["lakes", "trees", "ore", "longest_flat"];
  // The layer that shows where each criterion's figure was counted.
  const LAYER_OF = { lakes: "lakes", trees: "trees", min_ore: "ore", longest_flat: "flat" };

  const describe = (m) => `lakes ${m.lakes}, trees ${m.trees}, ore ${m.ore}, longest flat ${m.longest_flat}`;

  // The layers for matches of `criteria` (find's keys: lakes, trees, min_ore, longest_flat); with
  // criteria unknown, the layer of every figure a match line gives.
  function layersFor(criteria) {
    const keys = criteria ? Object.keys(criteria) : Object.keys(LAYER_OF);
    return Layers.NAMES.filter((name) => keys.some((key) => LAYER_OF[key] === name));
  }

  // `matches` (in seed order) sorted by `key` (seed or a figure), "ascending" or "descending",
  // the seed deciding between equal figures: the very array when that is seed order.
  function ordered(matches, key, order) {
    if (key === "seed" && order === "ascending") return matches;
    const sign = order === "descending" ? -1 : 1;
    return [...matches].sort((a, b) => sign * (a[key] - b[key]) || a.seed - b.seed);
  }

  // `list` takes the cards, `summary` the count; `sortKey` and `sortOrder` are the sort's selects
  // and `more` the button that shows more. A world's picture shows the cells `cellsOf(seed)` gives
  // in the colours of `nodes`.
  function create({ list, summary, sortKey, sortOrder, more, nodes, cellsOf }) {
    let matches = [];
    let total = 0; // the matches found, of which `matches` are the first
    let layers = [];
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
      figures.textContent = describe(match);
      const link = document.createElement("a");
      link.href = Address.seedLink(match.seed, layers);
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

    sortKey.append(...["seed", ...FIGURES].map((key) => new Option(key.replace("_", " "), key)));
    sortOrder.append(new Option("lowest first", "ascending"), new Option("highest first", "descending"));
    sortKey.addEventListener("change", render);
    sortOrder.addEventListener("change", render);
    more.addEventListener("click", () => {
      shown += STEP;
      render();
    });

    return {
      // Shows `found` (in seed order), each opening its world with the layers of `criteria`.
      set(found, criteria) {
        matches = found;
        total = found.length;
        layers = layersFor(criteria);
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
    };
  }

  return { ordered, layersFor, create };
})();
