// The legend: each node the world holds, with its colour, name and count, as a button. Pressing
// one highlights that node's cells and dims the rest; pressing it again shows all alike.
// Uses: World.
"use strict";

const Legend = (() => {
  const NO_NODE_LABEL = "no node (the map file does not reach these cells)";

  function row(colour, name, count) {
    const swatch = document.createElement("span");
    swatch.className = "swatch";
    swatch.style.backgroundColor = colour;
    const label = document.createElement("span");
    label.className = "name";
    label.textContent = name;
    const number = document.createElement("span");
    number.className = "count";
    number.textContent = String(count);
    return [swatch, label, number];
  }

  // `pick(id)` is called with the node pressed.
  function create(list, nodes, pick) {
    const buttons = new Map(); // node id -> its button

    function mark(highlight) {
      for (const [id, button] of buttons) button.setAttribute("aria-pressed", String(id === highlight));
    }

    function show(world, highlight) {
      buttons.clear();
      const items = World.entries(world, nodes).map(({ node, count }) => {
        const button = document.createElement("button");
        button.type = "button";
        button.append(...row(node.css, node.name, count));
        button.setAttribute("aria-label", `${node.name} (${node.id}): ${count} cells`);
        button.addEventListener("click", () => pick(node.id));
        buttons.set(node.id, button);
        const item = document.createElement("li");
        item.append(button);
        return item;
      });
      if (world.empty > 0) {
        const item = document.createElement("li");
        item.className = "no-node";
        item.append(...row("rgb(0, 0, 0)", NO_NODE_LABEL, world.empty));
        items.push(item);
      }
      list.replaceChildren(...items);
      mark(highlight);
    }

    return { show, mark };
  }

  return { create };
})();
