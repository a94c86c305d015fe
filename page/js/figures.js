// The panel of figures: what worldtool info says of the world shown, in info's own words, from
// the summary that the module made with info's code. Each figure's element is marked with the
// name of its member in info --json (data-figure).
// Uses: nothing else of the page.
"use strict";

const Figures = (() => {
  const counted = (count, one, many) => `${count} ${count === 1 ? one : many}`;

  function row(term, name, text, list = []) {
    const title = document.createElement("dt");
    title.textContent = term;
    const value = document.createElement("dd");
    value.dataset.figure = name;
    value.textContent = text;
    if (list.length > 0) {
      const items = document.createElement("ol");
      items.append(...list.map((line) => {
        const item = document.createElement("li");
        item.textContent = line;
        return item;
      }));
      value.append(items);
    }
    return [title, value];
  }

  function surfaceText(surface) {
    if (!surface) return "none";
    const { highest, lowest } = surface;
    return `highest row ${highest.row} (column ${highest.column}), lowest row ${lowest.row} (column ${lowest.column})`;
  }

  function create(element) {
    return {
      show({ figures: f }) {
        element.replaceChildren(
          ...row("Surface", "surface", surfaceText(f.surface)),
          ...row("Longest flat", "longest_flat",
            `${counted(f.longest_flat.length, "column", "columns")}, from column ${f.longest_flat.start}`),
          ...row("Ore", "ore", String(f.ore)),
          ...row("Lakes", "lakes", String(f.lakes.length), f.lakes.map((lake) =>
            `columns ${lake.left} to ${lake.right}, top row ${lake.top}, ${counted(lake.cells, "cell", "cells")}`)),
          ...row("Trees", "trees", String(f.trees.length), f.trees.map((tree) =>
            `column ${tree.column}, ground row ${tree.ground}`)),
        );
      },
    };
  }

  return { create };
})();
