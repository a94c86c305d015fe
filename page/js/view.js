// The world on the canvas: one square per cell in its node's colour. The cells are one pixel each
// in a small picture of the world, drawn onto the canvas enlarged without smoothing: each canvas
// pixel takes the colour of the cell its centre falls in, so the squares stay sharp at every
// zoom and tile without seams. Layers (such as the keyboard's cursor) are drawn over the cells. The
// view is a zoom (CSS pixels per cell) and the cell position at the canvas's centre; a view that
// fits the window keeps fitting it as the window changes. Its pixel loop paints the gallery's
// small pictures too.
// Uses: World.
"use strict";

const View = (() => {
  const SIZE = World.SIZE;
  const MIN_ZOOM = 1;
  const MAX_ZOOM = 200;
  const OUTSIDE = "#1e1f22"; // around the world, the page's own background
  const NO_NODE = [0, 0, 0]; // a cell no map line reaches: the viewer's background
  const DIM_KEEP = 0.25; // the share of its colour a cell keeps while another node is highlighted
  const POSITION_DECIMALS = 2; // the centre's position as the address keeps it, in decimals of a cell

  const clamp = (value, low, high) => Math.min(high, Math.max(low, value));

  // A node's colour as [red, green, blue], the background's for an id no node has.
  const colourIn = (nodes, id) => (id < 0 || id >= nodes.length ? NO_NODE : nodes[id].rgb);

  // Puts `cells` (node ids, column-major like the map) into `pixels`, an ImageData of a pixel a
  // cell (row-major, as a picture is), each in the colour `colourOf(id)` gives, opaque. A pixel is
  // written as one word, each id's worked out once: the page's first picture is drawn before the
  // script has warmed up.
  function fillPixels(pixels, cells, colourOf) {
    const words = new Uint32Array(pixels.data.buffer, pixels.data.byteOffset, SIZE * SIZE);
    const pixel = new Uint8ClampedArray(4); // a pixel's bytes, read as the word that holds them
    const pixelWord = new Uint32Array(pixel.buffer);
    const wordOf = new Map();
    for (let x = 0; x < SIZE; x++) {
      for (let y = 0; y < SIZE; y++) {
        const id = cells[x * SIZE + y];
        let word = wordOf.get(id);
        if (word === undefined) {
          pixel.set([...colourOf(id), 255]);
          word = pixelWord[0];
          wordOf.set(id, word);
        }
        words[y * SIZE + x] = word;
      }
    }
  }

  const asKept = (position) => Number(position.toFixed(POSITION_DECIMALS));

  function create(canvas, nodes) {
    const dimmed = nodes.map((node) => ({ rgb: node.rgb.map((c) => Math.round(c * DIM_KEEP)) }));
    // The canvas's context and the small picture are made with the view's first world: a view
    // that shows no world yet (the second world's, until two are compared) costs the page's start
    // nothing, and the first world's are made before the frame that paints it.
    let context = null;
    let picture = null; // { canvas, context, pixels }
    const listeners = [];
    let world = null;
    let pictureStale = true; // the world or the highlight changed since the picture was made
    let zoom = MIN_ZOOM;
    let centreX = SIZE / 2;
    let centreY = SIZE / 2;
    let fitted = true;
    let highlight = null;
    const layers = []; // drawn over the cells, in order
    let width = 1; // the canvas in device pixels, once it has its size
    let height = 1;
    let ratio = 1;
    let sized = false;

    const scale = () => zoom * ratio; // device pixels per cell
    const originX = () => width / 2 - centreX * scale();
    const originY = () => height / 2 - centreY * scale();
    // The first device pixel whose centre lies in cell `index`, along one axis.
    const edge = (origin, index) => Math.ceil(origin + index * scale() - 0.5);
    // The cell that the centre of device pixel `p` lies in, along one axis, or null off the world.
    function indexAt(p, origin) {
      const index = Math.floor((p + 0.5 - origin) / scale());
      return index >= 0 && index < SIZE ? index : null;
    }

    // Where a cell lies on the canvas, in whole device pixels.
    function cellBox(x, y) {
      const left = edge(originX(), x);
      const top = edge(originY(), y);
      return { left, top, width: edge(originX(), x + 1) - left, height: edge(originY(), y + 1) - top };
    }

    const colourOf = (id) => (highlight === null || id === highlight ? colourIn(nodes, id) : colourIn(dimmed, id));

    function makePicture() {
      if (!picture) {
        const small = document.createElement("canvas");
        small.width = SIZE;
        small.height = SIZE;
        const smallContext = small.getContext("2d");
        picture = { canvas: small, context: smallContext, pixels: smallContext.createImageData(SIZE, SIZE) };
      }
      fillPixels(picture.pixels, world.cells, colourOf);
      picture.context.putImageData(picture.pixels, 0, 0);
      pictureStale = false;
    }

    // Changes come in bursts (a drag, a turn of the wheel, a new world with its highlight): each
    // asks for a paint, and the canvas is painted once, before the next frame shows.
    let paintAsked = false;
    function askPaint() {
      if (paintAsked) return;
      paintAsked = true;
      requestAnimationFrame(() => {
        paintAsked = false;
        paint();
      });
    }

    // Nothing is drawn before the canvas has its size (its first resize paints it) or while the
    // view shows no world: a canvas's first drawing costs the browser a millisecond or two.
    function paint() {
      if (!sized || !world) return;
      context.fillStyle = OUTSIDE;
      context.fillRect(0, 0, width, height);
      if (pictureStale) makePicture();
      context.imageSmoothingEnabled = false;
      context.drawImage(picture.canvas, originX(), originY(), SIZE * scale(), SIZE * scale());
      for (const layer of layers) layer(context, cellBox);
    }

    function state() {
      return { zoom, x: centreX, y: centreY, fitted, highlight };
    }

    function tell() {
      for (const listener of listeners) listener(state());
    }

    function changed() {
      askPaint();
      tell();
    }

    function fitZoom() {
      zoom = clamp(Math.min(width, height) / ratio / SIZE, MIN_ZOOM, MAX_ZOOM);
      centreX = SIZE / 2;
      centreY = SIZE / 2;
    }

    // After a zoom or a move: the view no longer fits the window, and the world's edge never
    // leaves the centre of the canvas, so some of it always shows.
    function moved() {
      fitted = false;
      centreX = clamp(centreX, 0, SIZE);
      centreY = clamp(centreY, 0, SIZE);
      changed();
    }

    function devicePoint(clientX, clientY) {
      const box = canvas.getBoundingClientRect();
      return { px: (clientX - box.left) * ratio, py: (clientY - box.top) * ratio };
    }

    return {
      canvas,
      state,
      onChange: (listener) => listeners.push(listener),

      // Follows the canvas's size on the page; called with the resize observer's entry whenever
      // it changes, and first as the page is laid out. The canvas gets one pixel per device
      // pixel, exactly as many as the box covers, or the browser would stretch it and blur every
      // edge. The sizes come from the entry, not from the box, which would lay the page out again.
      resize(entry) {
        const box = entry.contentBoxSize[0];
        const exact = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
        const guess = window.devicePixelRatio || 1;
        width = Math.max(1, exact ? exact.inlineSize : Math.round(box.inlineSize * guess));
        height = Math.max(1, exact ? exact.blockSize : Math.round(box.blockSize * guess));
        ratio = box.inlineSize > 0 ? width / box.inlineSize : guess;
        sized = true;
        // Setting a size, even the same one, clears the canvas and makes it anew.
        if (canvas.width !== width) canvas.width = width;
        if (canvas.height !== height) canvas.height = height;
        if (fitted) fitZoom();
        // This frame is about to show the canvas, perhaps cleared.
        paint();
        tell();
      },

      // Shows another world in the same view. Its picture is made at once, while the page is not
      // yet waiting on the frame that paints it.
      show(next) {
        world = next;
        if (!context) context = canvas.getContext("2d", { alpha: false });
        makePicture();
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
        moved();
      },

      // Zooms by `factor` keeping the cell under the client point where it is; without a point,
      // the centre stays exactly where it is.
      zoomBy(factor, clientX, clientY) {
        const before = scale();
        zoom = clamp(zoom * factor, MIN_ZOOM, MAX_ZOOM);
        if (clientX !== undefined) {
          // The point lies as many device pixels from the centre as before, now fewer cells.
          const { px, py } = devicePoint(clientX, clientY);
          centreX += (px - width / 2) * (1 / before - 1 / scale());
          centreY += (py - height / 2) * (1 / before - 1 / scale());
        }
        moved();
      },

      // Moves the world with the pointer by CSS pixels.
      panBy(dx, dy) {
        centreX -= (dx * ratio) / scale();
        centreY -= (dy * ratio) / scale();
        moved();
      },

      // Moves the centre by whole cells.
      step(dx, dy) {
        centreX += dx;
        centreY += dy;
        moved();
      },

      setHighlight(id) {
        highlight = id;
        pictureStale = true;
        changed();
      },

      // Takes another view's state (zoom, centre, fitting and highlight): for a view kept in
      // step with another.
      follow(other) {
        ({ zoom, x: centreX, y: centreY, fitted } = other);
        if (other.highlight !== highlight) {
          highlight = other.highlight;
          pictureStale = true;
        }
        changed();
      },

      // Adds a layer: `draw(context, cellBox)` paints over the cells each time the view is painted,
      // cellBox(x, y) giving where a cell lies in device pixels.
      addLayer(draw) {
        layers.push(draw);
        askPaint();
      },

      // Paints again, for a layer whose content changed.
      repaint: askPaint,

      // The cell at a client point, or null off the world.
      cellAt(clientX, clientY) {
        const { px, py } = devicePoint(clientX, clientY);
        const x = indexAt(Math.floor(px), originX());
        const y = indexAt(Math.floor(py), originY());
        return x === null || y === null ? null : { x, y };
      },

      // The cell that holds the centre position as the address keeps it (on an edge, the one
      // right of or below it), or null when the centre is on the world's right or bottom edge:
      // a link names the cell that was named.
      centreCell() {
        const x = Math.floor(asKept(centreX));
        const y = Math.floor(asKept(centreY));
        return x < SIZE && y < SIZE ? { x, y } : null;
      },
    };
  }

  return { MIN_ZOOM, MAX_ZOOM, POSITION_DECIMALS, OUTSIDE, colourIn, fillPixels, create };
})();
