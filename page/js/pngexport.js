// Export: the view as the canvas shows it, with a legend below it (each node the world holds,
// its colour, name and count), saved as a PNG file.
"use strict";

const PngExport = (() => {
  const ROW = 22; // legend row height, in device pixels
  const PAD = 10;
  const SWATCH = 14;
  const FONT = "14px sans-serif";
  const BACKGROUND = "#1e1f22";
  const TEXT = "#e8e8e8";
  const SWATCH_EDGE = "#808080"; // so that a black swatch still shows

  function legendLines(world, nodes) {
    const lines = World.entries(world, nodes).map(({ node, count }) => ({ colour: node.css, text: `${node.name}  ${count}` }));
    if (world.empty > 0) lines.push({ colour: "rgb(0, 0, 0)", text: `no node  ${world.empty}` });
    return lines;
  }

  // A canvas holding the view's pixels and, below them, the title and the legend.
  function draw(viewCanvas, world, nodes) {
    const lines = [{ text: World.title(world) }, ...legendLines(world, nodes)];
    const picture = document.createElement("canvas");
    const context = picture.getContext("2d", { alpha: false });
    context.font = FONT;
    const textWidth = Math.max(...lines.map((line) => context.measureText(line.text).width));
    picture.width = Math.max(viewCanvas.width, Math.ceil(PAD * 3 + SWATCH + textWidth));
    picture.height = viewCanvas.height + PAD * 2 + ROW * lines.length;
    context.fillStyle = BACKGROUND;
    context.fillRect(0, 0, picture.width, picture.height);
    context.drawImage(viewCanvas, 0, 0);
    context.font = FONT; // resizing the canvas reset it
    context.textBaseline = "middle";
    lines.forEach((line, index) => {
      const middle = viewCanvas.height + PAD + ROW * index + ROW / 2;
      if (line.colour) {
        const top = Math.round(middle - SWATCH / 2);
        context.fillStyle = SWATCH_EDGE;
        context.fillRect(PAD, top, SWATCH, SWATCH);
        context.fillStyle = line.colour;
        context.fillRect(PAD + 1, top + 1, SWATCH - 2, SWATCH - 2);
      }
      context.fillStyle = TEXT;
      context.fillText(line.text, line.colour ? PAD * 2 + SWATCH : PAD, middle);
    });
    return picture;
  }

  // A file name from the world's title, of letters, digits, dots and dashes only.
  function fileName(world) {
    return `${World.title(world).toLowerCase().replace(/[^a-z0-9.-]+/g, "-")}.png`;
  }

  function save(viewCanvas, world, nodes) {
    draw(viewCanvas, world, nodes).toBlob((blob) => SaveFile.save(blob, fileName(world)), "image/png");
  }

  return { save };
})();
