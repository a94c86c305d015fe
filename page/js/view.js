// The world on the canvas: one square per cell in its node's colour. Every square's edges lie on
// whole device pixels, so squares stay sharp at every zoom and tile without seams. The view is a
// zoom (CSS pixels per cell) and the cell position at the canvas's centre; a view that fits the
// window keeps fitting it as the window changes.
"use strict";

const View = (() => {
  const SIZE = World.SIZE;
  const MIN_ZOOM = 1;
  const MAX_ZOOM = 200;
  const OUTSIDE = "#1e1f22"; // around the world, the page's own background
  const NO_NODE = "rgb(0, 0, 0)"; // a cell no map line reaches: the viewer's background
  const DIM_KEEP = 0.25; // the share of its colour a cell keeps while another node is highlighted
  const CURSOR_COLOURS = ["#000000", "#ffffff"];

  const clamp = (value, low, high) => Math.min(high, Math.max(low, value));

  function create(canvas, nodes) {
    const context = canvas.getContext("2d", { alpha: false });
    const colours = nodes.map((node) => node.css);
    const dimmed = nodes.map((node) => `rgb(${node.rgb.map((c) => Math.round(c * DIM_KEEP)).join(", ")})`);
    const listeners = [];
    let world = null;
    let zoom = MIN_ZOOM;
    let centreX = SIZE / 2;
    let centreY = SIZE / 2;
    let fitted = true;
    let highlight = null;
    let cursor = null; // the cell the keyboard names, outlined
    let width = 1; // the canvas in device pixels
    let height = 1;
    let ratio = 1;

    const scale = () => zoom * ratio; // device pixels per cell
    const originX = () => width / 2 - centreX * scale();
    const originY = () => height / 2 - centreY * scale();
    // Where the edge before cell `index` lies, in whole device pixels.
    const edge = (origin, index) => Math.round(origin + index * scale());

    function colourOf(id) {
      if (id < 0 || id >= nodes.length) return NO_NODE;
      return highlight === null || id === highlight ? colours[id] : dimmed[id];
    }

    function paint() {
      context.fillStyle = OUTSIDE;
      context.fillRect(0, 0, width, height);
      if (!world) return;
      const ox = originX();
      const oy = originY();
      const xs = Array.from({ length: SIZE + 1 }, (_, i) => edge(ox, i));
      const ys = Array.from({ length: SIZE + 1 }, (_, i) => edge(oy, i));
      for (let x = 0; x < SIZE; x++) {
        if (xs[x + 1] <= 0 || xs[x] >= width) continue;
        for (let y = 0; y < SIZE; y++) {
          if (ys[y + 1] <= 0 || ys[y] >= height) continue;
          context.fillStyle = colourOf(world.at(x, y));
          context.fillRect(xs[x], ys[y], xs[x + 1] - xs[x], ys[y + 1] - ys[y]);
        }
      }
      if (cursor) {
        const left = xs[cursor.x];
        const top = ys[cursor.y];
        CURSOR_COLOURS.forEach((colour, ring) => {
          context.strokeStyle = colour;
          context.lineWidth = 1;
          context.strokeRect(left + ring + 0.5, top + ring + 0.5,
            xs[cursor.x + 1] - left - 2 * ring - 1, ys[cursor.y + 1] - top - 2 * ring - 1);
        });
      }
    }

    function state() {
      return { zoom, x: centreX, y: centreY, fitted, highlight };
    }

    function changed() {
      paint();
      for (const listener of listeners) listener(state());
    }

    function fitZoom() {
      zoom = clamp(Math.min(width, height) / ratio / SIZE, MIN_ZOOM, MAX_ZOOM);
      centreX = SIZE / 2;
      centreY = SIZE / 2;
    }

    // The world's edge never leaves the centre of the canvas: some of it always shows.
    function clampCentre() {
      centreX = clamp(centreX, 0, SIZE);
      centreY = clamp(centreY, 0, SIZE);
    }

    // The cell under device pixel `p` along one axis, by the same edges as the painting.
    function indexAt(p, origin) {
      let index = Math.floor((p + 0.5 - origin) / scale());
      if (edge(origin, index) > p) index--;
      else if (edge(origin, index + 1) <= p) index++;
      return index >= 0 && index < SIZE ? index : null;
    }

    function devicePoint(clientX, clientY) {
      const box = canvas.getBoundingClientRect();
      return { px: (clientX - box.left) * ratio, py: (clientY - box.top) * ratio };
    }

    return {
      canvas,
      state,
      world: () => world,
      onChange: (listener) => listeners.push(listener),

      // Follows the canvas's size on the page; called whenever it changes, with the resize
      // observer's entry where there is one. The canvas gets one pixel per device pixel, exactly
      // as many as the box covers, or the browser would stretch it and blur every edge.
      resize(entry) {
        const box = canvas.getBoundingClientRect();
        const exact = entry && entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
        const guess = window.devicePixelRatio || 1;
        width = Math.max(1, exact ? exact.inlineSize : Math.round(box.width * guess));
        height = Math.max(1, exact ? exact.blockSize : Math.round(box.height * guess));
        ratio = box.width > 0 ? width / box.width : guess;
        canvas.width = width;
        canvas.height = height;
        if (fitted) fitZoom();
        changed();
      },

      // Shows another world in the same view.
      show(next) {
        world = next;
        cursor = null;
        changed();
      },

      fit() {
        fitted = true;
        fitZoom();
        changed();
      },

      // Sets zoom and centre as far as they are given, as from an address.
      place({ zoom: wanted, x, y }) {
        if (wanted === undefined && x === undefined && y === undefined) return;
        if (wanted !== undefined) zoom = clamp(wanted, MIN_ZOOM, MAX_ZOOM);
        if (x !== undefined) centreX = x;
        if (y !== undefined) centreY = y;
        fitted = false;
        clampCentre();
        changed();
      },

      // Zooms by `factor` keeping the cell under the client point where it is (the centre when
      // no point is given).
      zoomBy(factor, clientX, clientY) {
        const { px, py } = clientX === undefined ? { px: width / 2, py: height / 2 } : devicePoint(clientX, clientY);
        const cellX = (px - originX()) / scale();
        const cellY = (py - originY()) / scale();
        zoom = clamp(zoom * factor, MIN_ZOOM, MAX_ZOOM);
        centreX = cellX - (px - width / 2) / scale();
        centreY = cellY - (py - height / 2) / scale();
        fitted = false;
        clampCentre();
        changed();
      },

      // Moves the world with the pointer by CSS pixels.
      panBy(dx, dy) {
        centreX -= (dx * ratio) / scale();
        centreY -= (dy * ratio) / scale();
        fitted = false;
        clampCentre();
        changed();
      },

      // Moves the centre by whole cells.
      step(dx, dy) {
        centreX += dx;
        centreY += dy;
        fitted = false;
        clampCentre();
        changed();
      },

      setHighlight(id) {
        highlight = id;
        changed();
      },

      setCursor(cell) {
        cursor = cell;
        paint();
      },

      // The cell at a client point, or null off the world.
      cellAt(clientX, clientY) {
        const { px, py } = devicePoint(clientX, clientY);
        const x = indexAt(Math.floor(px), originX());
        const y = indexAt(Math.floor(py), originY());
        return x === null || y === null ? null : { x, y };
      },

      // The cell that holds the centre position (on an edge, the one right of or below it), or
      // null when the centre is on the world's right or bottom edge.
      centreCell() {
        const x = Math.floor(centreX);
        const y = Math.floor(centreY);
        return x < SIZE && y < SIZE ? { x, y } : null;
      },
    };
  }

  return { MIN_ZOOM, MAX_ZOOM, create };
})();
