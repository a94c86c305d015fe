// The panel of figures: what worldtool info says of the world shown, in info's own words, from
// the summary that the module made with info's code. Each figure's element is marked with the
// name of its member in info --json (data-figure), or of the search's criterion it reads
// (largest_lake, lake_in, tree_in). Where the world opened from a search that asked for a lake or
// a trunk in some columns, the panel says which one the search found there.
// Uses: World.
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

  const spanText = ([first, last]) => (first === last ? `column ${first}` : `columns ${first} to ${last}`);

  function largestText(world) {
    const number = World.largestLake(world);
    return number ? `${counted(world.figures.lakes[number - 1].cells, "cell", "cells")}, lake ${number}` : "none";
  }

  // The rows of the places asked ({ lake_in, tree_in }: [first, last] columns each, or absent).
  function placeRows(f, places) {
    const rows = [];
    if (places.lake_in) {
      const [first, last] = places.lake_in;
      const at = f.lakes.findIndex((lake) => first <= lake.left && lake.right <= last);
      rows.push(...row(`Lake within ${spanText(places.lake_in)}`, "lake_in",
        at < 0 ? "none" : `lake ${at + 1}, columns ${f.lakes[at].left} to ${f.lakes[at].right}`));
    }
    if (places.tree_in) {
      const [first, last] = places.tree_in;
      const tree = f.trees.find(({ column }) => first <= column && column <= last);
      rows.push(...row(`Trunk in ${spanText(places.tree_in)}`, "tree_in", tree ? `column ${tree.column}` : "none"));
    }
    return rows;
  }

  function create(element) {
    return {
      // The figures of `world`, with the places a search asked for.
      show(world, places = {}) {
        const f = world.figures;
        element.replaceChildren(
          ...row("Surface", "surface", surfaceText(f.surface)),
          ...row("Longest flat", "longest_flat",
            `${counted(f.longest_flat.length, "column", "columns")}, from column ${f.longest_flat.start}`),
          ...row("Ore", "ore", String(f.ore)),
          ...row("Lakes", "lakes", String(f.lakes.length), f.lakes.map((lake) =>
            `columns ${lake.left} to ${lake.right}, top row ${lake.top}, ${counted(lake.cells, "cell", "cells")}`)),
          ...row("Largest lake", "largest_lake", largestText(world)),
          ...row("Trees", "trees", String(f.trees.length), f.trees.map((tree) =>
            `column ${tree.column}, ground row ${tree.ground}`)),
          ...placeRows(f, places),
        );
      },
    };
  }

  return { create };
})();
