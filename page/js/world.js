// A world as the page holds it: the cells as node ids (-1 where a map file reaches no cell),
// column-major like the map file, with where it came from and the count of each node.
"use strict";

const World = (() => {
  const SIZE = 50;

  // `source` is { seed } or { map: name, embedded }; `deviations` those of a map file.
  function make(cells, source, deviations = []) {
    const byId = []; // counted in a plain array, then kept as a map of the ids present
    let empty = 0;
    for (const id of cells) {
      if (id < 0) empty++;
      else byId[id] = (byId[id] || 0) + 1;
    }
    const counts = new Map();
    byId.forEach((count, id) => counts.set(id, count));
    return { cells, source, deviations, counts, empty, at: (x, y) => cells[x * SIZE + y] };
  }

  // Each node the world holds, in id order, with its count: what a legend lists.
  function entries(world, nodes) {
    return nodes.filter((node) => world.counts.has(node.id)).map((node) => ({ node, count: world.counts.get(node.id) }));
  }

  function title(world) {
    return "seed" in world.source ? `Seed ${world.source.seed}` : `Map ${world.source.map}`;
  }

  return { SIZE, make, entries, title };
})();
