// The line naming a cell, "x, y: name (id)", x its column and y its row as the map file counts
// them (while two worlds are compared, the second world's node follows), in a live region so
// that a screen reader reads it as well.
// Uses: nothing else of the page.
"use strict";

const HoverText = (() => {
  function nodeText(world, nodes, { x, y }) {
    const id = world.at(x, y);
    return id < 0 ? "no node" : `${nodes[id].name} (${id})`;
  }

  function describe(world, nodes, cell, other) {
    const text = `${cell.x}, ${cell.y}: ${nodeText(world, nodes, cell)}`;
    return other ? `${text}; second world: ${nodeText(other, nodes, cell)}` : text;
  }

  function create(element, nodes) {
    let shown = "";
    // Only a change is written, so that a screen reader is not flooded while the pointer moves.
    return {
      show(world, cell, other = null) {
        const text = world && cell ? describe(world, nodes, cell, other) : "";
        if (text !== shown) element.textContent = shown = text;
      },
    };
  }

  return { create };
})();
