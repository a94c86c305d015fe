// Export: what the world pane shows (one world, or two compared as they are laid out), with a
// legend below it: the title, each node shown with its colour, name and count, and each kind of
// mark drawn over the cells (the layers on, the cells that differ, the highlight) with what it
// means; saved as a PNG file.
// Uses: SaveFile.
"use strict";

const PngExport = (() => {
  const ROW = 22; // legend row height, in device pixels
  const PAD = 10;
  const SWATCH = 14;
  const RING = 3; // a mark's swatch: rings of this width, outside in
  const FONT = "14px sans-serif";
  const BACKGROUND = "#1e1f22";
  const TEXT = "#e8e8e8";
  const SWATCH_EDGE = "#808080"; // so that a black swatch still shows

  // A row per node that the worlds hold, in id order, with its count in each.
  function nodeRows(worlds, nodes) {
    const counts = (id) => worlds.map((world) => String(world.counts.get(id) || 0));
    const ids = new Set(worlds.flatMap((world) => [...world.counts.keys()]));
    const text = (name, values) => (worlds.length === 1 ? `${name}  ${values[0]}`
      : `${name}  ${values[0]} in the first, ${values[1]} in the second`);
    const rows = nodes.filter((node) => ids.has(node.id)).map((node) => ({ fill: node.css, text: text(node.name, counts(node.id)) }));
    if (worlds.some((world) => world.empty > 0)) rows.push({ fill: "rgb(0, 0, 0)", text: text("no node", worlds.map((w) => String(w.empty))) });
    return rows;
  }

  function swatch(context, row, top) {
    if (row.fill) {
      context.fillStyle = SWATCH_EDGE;
      context.fillRect(PAD, top, SWATCH, SWATCH);
      context.fillStyle = row.fill;
      context.fillRect(PAD + 1, top + 1, SWATCH - 2, SWATCH - 2);
      return;
    }
    row.colours.forEach((colour, ring) => {
      context.strokeStyle = colour;
      context.lineWidth = RING;
      const inset = ring * RING + RING / 2;
      context.strokeRect(PAD + inset, top + inset, SWATCH - 2 * inset, SWATCH - 2 * inset);
    });
  }

  // A canvas holding `shown` and, below it, the rows: each { text } with a swatch that is either
  // `fill` (a colour) or `colours` (rings, outside in), or none.
  function draw(shown, rows) {
    const picture = document.createElement("canvas");
    const context = picture.getContext("2d", { alpha: false });
    context.font = FONT;
    const textWidth = Math.max(...rows.map((row) => context.measureText(row.text).width));
    picture.width = Math.max(shown.width, Math.ceil(PAD * 3 + SWATCH + textWidth));
    picture.height = shown.height + PAD * 2 + ROW * rows.length;
    context.fillStyle = BACKGROUND;
    context.fillRect(0, 0, picture.width, picture.height);
    context.drawImage(shown, 0, 0);
    context.font = FONT; // resizing the canvas reset it
    context.textBaseline = "middle";
    rows.forEach((row, index) => {
      const middle = shown.height + PAD + ROW * index + ROW / 2;
      const marked = row.fill || row.colours;
      if (marked) swatch(context, row, Math.round(middle - SWATCH / 2));
      context.fillStyle = TEXT;
      context.fillText(row.text, marked ? PAD * 2 + SWATCH : PAD, middle);
    });
    return picture;
  }

  // A file name from the title, of letters, digits, dots and dashes only.
  const fileName = (title) => `${title.toLowerCase().replace(/[^a-z0-9.-]+/g, "-")}.png`;

  // Saves `shown` (a canvas) under `title`, with the nodes of `worlds` (one, or two compared),
  // the highlighted node (or null) and `marks`, each { colours (rings, outside in), text }.
  function save(shown, { title, worlds, nodes, highlight, marks }) {
    const highlighted = highlight === null ? []
      : [{ text: `Highlighted: ${nodes[highlight].name} (${highlight}); the other nodes dimmed` }];
    const rows = [{ text: title }, ...nodeRows(worlds, nodes), ...marks, ...highlighted];
    draw(shown, rows).toBlob((blob) => SaveFile.save(blob, fileName(title)), "image/png");
  }

  return { save };
})();
