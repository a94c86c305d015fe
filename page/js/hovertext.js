// The line naming a cell, "x, y: name (id)", x its column and y its row as the map file counts
// them, in a live region so that a screen reader reads it as well.
"use strict";

const HoverText = (() => {
  function describe(world, nodes, { x, y }) {
    const id = world.at(x, y);
    if (id < 0) return `${x}, ${y}: no node`;
    return `${x}, ${y}: ${nodes[id].name} (${id})`;
  }

  function create(element, nodes) {
    let shown = "";
    // Only a change is written, so that a screen reader is not flooded while the pointer moves.
    return {
      show(world, cell) {
        const text = world && cell ? describe(world, nodes, cell) : "";
        if (text !== shown) element.textContent = shown = text;
      },
    };
  }

  return { describe, create };
})();
