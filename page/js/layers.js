// The layers that explain a world: where worldtool info found what it counts, drawn over the
// cells from each cell's marks (made by the module's survey), and the columns in which the search
// that found the world asked for a lake or a trunk. Each layer is switched on and off from the
// list beside the legend; the ones on are kept in the address.
// Uses: World.
"use strict";

const Layers = (() => {
  // A cell's marks, as the module's survey sets them.
  const LAKE_BITS = 0xffff; // the number of the cell's lake, from 1; 0 for none
  const TRUNK = 1 << 16;
  const ORE = 1 << 17;
  const SURFACE = 1 << 18;
  const SIZE = World.SIZE;
  const LINE_SHARE = 1 / 7; // a layer's line, as a share of a cell's side
  const NUMBER_SHARE = 0.8; // a lake's number, as a share of a cell's side
  const NUMBER_LEAST = 11; // and its least size, in pixels, so that it stays readable
  const NUMBER_EDGE = "#000000";
  const LARGEST_SHARE = 0.4; // the mark in each cell of the largest lake, as a share of a cell's side
  const PLACE_ALPHA = 0.35; // how much a place's shade covers the cells under it

  const KINDS = [
    { name: "lakes", label: "Lakes, outlined and numbered", colour: "#00ffff" },
    { name: "trees", label: "Tree trunks", colour: "#ff00ff" },
    { name: "flat", label: "Longest flat stretch, underlined", colour: "#ff8000" },
    { name: "ore", label: "Ore, ringed", colour: "#ff0000" },
    { name: "surface", label: "Highest and lowest surface rows", colour: "#ffffff" },
    { name: "largest", label: "Largest lake, marked", colour: "#ffff00" },
    { name: "places", label: "Columns searched for a lake or a trunk, shaded", colour: "#ffd000" },
  ];
  const NAMES = KINDS.map((kind) => kind.name);
  // Drawn in this order: the shade of a place under every line.
  const DRAWN = ["places", ...NAMES.filter((name) => name !== "places")];
  // The layers that show where each criterion (by find's key) reads its figure.
  const FOR_CRITERION = {
    lakes: ["lakes"], trees: ["trees"], ore: ["ore"], flat: ["flat"], highest: ["surface"], lowest: ["surface"],
    largest_lake: ["largest"], lake_in: ["lakes", "places"], tree_in: ["trees", "places"],
  };
  const colourOf = Object.fromEntries(KINDS.map((kind) => [kind.name, kind.colour]));

  const SIDES = [
    { dx: -1, dy: 0, strip: (box, line) => [box.left, box.top, line, box.height] },
    { dx: 1, dy: 0, strip: (box, line) => [box.left + box.width - line, box.top, line, box.height] },
    { dx: 0, dy: -1, strip: (box, line) => [box.left, box.top, box.width, line] },
    { dx: 0, dy: 1, strip: (box, line) => [box.left, box.top + box.height - line, box.width, line] },
  ];

  // Outlines each region of cells from inside: a strip along every side of a cell whose
  // neighbour there lies outside the world or in another region. `regionOf(x, y)` is a region's
  // key, 0 for none.
  function outline(context, cellBox, line, regionOf) {
    for (let x = 0; x < SIZE; x++) {
      for (let y = 0; y < SIZE; y++) {
        const region = regionOf(x, y);
        if (!region) continue;
        const box = cellBox(x, y);
        for (const { dx, dy, strip } of SIDES) {
          const nx = x + dx;
          const ny = y + dy;
          const inside = nx >= 0 && nx < SIZE && ny >= 0 && ny < SIZE;
          if (!inside || regionOf(nx, ny) !== region) context.fillRect(...strip(box, line));
        }
      }
    }
  }

  // The surface row of column x, or null where it has no ground.
  function surfaceRow(world, x) {
    for (let y = 0; y < SIZE; y++) if (world.marks[x * SIZE + y] & SURFACE) return y;
    return null;
  }

  // Each lake's number, over every layer so that none hides it, in the cell above the lake's
  // first cell (its leftmost column's topmost, where the survey found it): a cell of no lake,
  // outside any outline or underline. A lake at the top row has it in its first cell.
  function numberLakes(context, cellBox, line, world) {
    const side = cellBox(0, 0).width;
    context.font = `bold ${Math.max(NUMBER_LEAST, Math.round(side * NUMBER_SHARE))}px sans-serif`;
    context.textAlign = "center";
    context.textBaseline = "middle";
    context.lineWidth = Math.max(3, line);
    context.strokeStyle = NUMBER_EDGE;
    context.fillStyle = colourOf.lakes;
    const numbered = new Set();
    world.marks.forEach((mark, at) => {
      const number = mark & LAKE_BITS;
      if (!number || numbered.has(number)) return;
      numbered.add(number);
      const y = at % SIZE;
      const box = cellBox(Math.floor(at / SIZE), Math.max(0, y - 1));
      const middle = [box.left + box.width / 2, box.top + box.height / 2];
      context.strokeText(String(number), ...middle);
      context.fillText(String(number), ...middle);
    });
  }

  // Each kind's drawing, over one world; `places` are the columns asked, [first, last] each.
  const DRAW = {
    lakes(context, cellBox, line, world) {
      outline(context, cellBox, line, (x, y) => world.marks[x * SIZE + y] & LAKE_BITS);
    },
    trees(context, cellBox, line, world) {
      outline(context, cellBox, line, (x, y) => world.marks[x * SIZE + y] & TRUNK);
    },
    ore(context, cellBox, line, world) {
      outline(context, cellBox, line, (x, y) => (world.marks[x * SIZE + y] & ORE ? x * SIZE + y + 1 : 0));
    },
    flat(context, cellBox, line, world) {
      const { length, start } = world.figures.longest_flat;
      for (let x = start; x < start + length; x++) {
        const box = cellBox(x, surfaceRow(world, x));
        context.fillRect(box.left, box.top + box.height - 2 * line, box.width, 2 * line);
      }
    },
    surface(context, cellBox, line, world) {
      const surface = world.figures.surface;
      if (!surface) return;
      for (const { row, column } of [surface.highest, surface.lowest]) {
        for (let x = 0; x < SIZE; x++) {
          const box = cellBox(x, row);
          context.fillRect(box.left, box.top, box.width, line);
        }
        outline(context, cellBox, line, (x, y) => (x === column && y === row ? 1 : 0));
      }
    },
    largest(context, cellBox, line, world) {
      const number = World.largestLake(world);
      if (!number) return;
      for (let x = 0; x < SIZE; x++) {
        for (let y = 0; y < SIZE; y++) {
          if ((world.marks[x * SIZE + y] & LAKE_BITS) !== number) continue;
          const box = cellBox(x, y);
          const side = Math.max(1, Math.round(box.width * LARGEST_SHARE));
          context.fillRect(box.left + (box.width - side) / 2, box.top + (box.height - side) / 2, side, side);
        }
      }
    },
    places(context, cellBox, line, world, places) {
      context.globalAlpha = PLACE_ALPHA;
      for (const [first, last] of places) {
        const top = cellBox(first, 0);
        const bottom = cellBox(last, SIZE - 1);
        context.fillRect(top.left, top.top, bottom.left + bottom.width - top.left, bottom.top + bottom.height - top.top);
      }
      context.globalAlpha = 1;
    },
  };

  // The layers drawn on `views` (each showing the world `worldOf(view)` gives), and their
  // switches in `list`, made when `fill()` is first called; `changed(on)` hears each change, with
  // the names of the layers on.
  function create(list, views, worldOf, changed) {
    const on = new Set();
    const boxes = new Map();
    let places = [];

    for (const view of views) {
      view.addLayer((context, cellBox) => {
        const world = worldOf(view);
        if (!world || on.size === 0) return;
        const line = Math.max(1, Math.round(cellBox(0, 0).width * LINE_SHARE));
        for (const name of DRAWN) {
          if (!on.has(name)) continue;
          context.fillStyle = colourOf[name];
          DRAW[name](context, cellBox, line, world, places);
        }
        if (on.has("lakes")) numberLakes(context, cellBox, line, world);
      });
    }

    function repaint() {
      for (const view of views) view.repaint();
    }

    // Each switch, checked as the layer is; the places' one listed while there are places.
    function makeSwitch({ name, label, colour }) {
      const box = document.createElement("input");
      box.type = "checkbox";
      box.value = name;
      box.checked = on.has(name);
      box.addEventListener("change", () => {
        if (box.checked) on.add(name);
        else on.delete(name);
        repaint();
        changed([...on]);
      });
      boxes.set(name, box);
      const swatch = document.createElement("span");
      swatch.className = "swatch";
      swatch.style.borderColor = colour;
      const text = document.createElement("span");
      text.textContent = label;
      const item = document.createElement("label");
      item.append(box, swatch, text);
      item.hidden = name === "places" && places.length === 0;
      return item;
    }
    let placesItem = null;

    return {
      // The columns the search asked for a lake or a trunk in, [first, last] each; their layer is
      // listed while there are some.
      setPlaces(columns) {
        places = columns;
        if (placesItem) placesItem.hidden = places.length === 0;
        repaint();
      },
      // Makes the switches, once.
      fill() {
        if (placesItem) return;
        const items = KINDS.map(makeSwitch);
        list.replaceChildren(...items);
        placesItem = items[NAMES.indexOf("places")];
      },
      // Switches on exactly the layers named.
      set(names) {
        on.clear();
        for (const name of names) on.add(name);
        for (const [name, box] of boxes) box.checked = on.has(name);
        repaint();
      },
      on: () => NAMES.filter((name) => on.has(name)),
      // The marks of the layers on, for a legend: { colours, text }.
      marks: () => KINDS.filter(({ name }) => on.has(name)).map(({ label, colour }) => ({ colours: [colour], text: label })),
    };
  }

  return { NAMES, FOR_CRITERION, create };
})();
