// A world as the page holds it: the cells as node ids (-1 where a map file reaches no cell),
// column-major like the map file, with where it came from, the count of each node, and what
// worldtool info says of it (its figures) with each cell's marks for the layers.
// Uses: Bytes.
"use strict";

const World = (() => {
  const SIZE = 50;

  // `source` is { seed } or { map: name, embedded }; the rest is the generator's answer of the
  // world: its cells, the deviations of its map file, its figures and its marks.
  function make(source, { cells, deviations, figures, marks }) {
    const byId = []; // counted in a plain array, then kept as a map of the ids present
    let empty = 0;
    for (const id of cells) {
      if (id < 0) empty++;
      else byId[id] = (byId[id] || 0) + 1;
    }
    const counts = new Map();
    byId.forEach((count, id) => counts.set(id, count));
    return { cells, source, deviations, counts, empty, figures, marks, at: (x, y) => cells[x * SIZE + y] };
  }

  // Each node the world holds, in id order, with its count: what a legend lists.
  function entries(world, nodes) {
    return nodes.filter((node) => world.counts.has(node.id)).map((node) => ({ node, count: world.counts.get(node.id) }));
  }

  function title(world) {
    return "seed" in world.source ? `Seed ${world.source.seed}` : `Map ${Bytes.shortened(world.source.map)}`;
  }

  // The number of the world's largest lake (its place in the figures' lakes, from 1; the first of
  // the largest where several are as large), or 0 with none.
  function largestLake(world) {
    const lakes = world.figures.lakes;
    return lakes.reduce((best, lake, at) => (!best || lake.cells > lakes[best - 1].cells ? at + 1 : best), 0);
  }

  return { SIZE, make, entries, title, largestLake };
})();
