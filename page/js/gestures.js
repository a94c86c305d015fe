// What the mouse, fingers and keys do to the view: a drag or the arrow keys move it, the wheel, a
// pinch or the + and - keys zoom, 0 fits it to the window. Pointing at a cell names it; with the
// world focused from the keyboard, the cell at the centre is outlined and named instead.
// Uses: nothing else of the page (the view it is attached to).
"use strict";

const Gestures = (() => {
  const WHEEL_RATE = 0.0015; // zoom factor e^-(rate * pixels) per wheel pixel
  const LINE_PIXELS = 16; // a wheel "line" in pixels
  const KEY_FACTOR = 1.25;
  const BIG_STEP = 10; // cells per arrow key with Shift
  const CURSOR_RINGS = ["#000000", "#ffffff"]; // outside in, one device pixel each

  const distance = (a, b) => Math.hypot(a.x - b.x, a.y - b.y);
  const middle = (a, b) => ({ x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 });

  // `name(cell)` shows the cell named, null for none.
  function attach(view, name) {
    const canvas = view.canvas;
    const pointers = new Map(); // pointer id -> its last client point
    let keyboardCursor = false;
    let cursor = null; // the cell it outlines and names, when it is on

    view.addLayer((context, cellBox) => {
      if (!cursor) return;
      const box = cellBox(cursor.x, cursor.y);
      CURSOR_RINGS.forEach((colour, ring) => {
        context.strokeStyle = colour;
        context.lineWidth = 1;
        context.strokeRect(box.left + ring + 0.5, box.top + ring + 0.5, box.width - 2 * ring - 1,
          box.height - 2 * ring - 1);
      });
    });

    function nameCentre() {
      cursor = view.centreCell();
      view.repaint();
      name(cursor);
    }

    function endCursor() {
      if (!keyboardCursor) return;
      keyboardCursor = false;
      cursor = null;
      view.repaint();
    }

    canvas.addEventListener("pointerdown", (event) => {
      canvas.setPointerCapture(event.pointerId);
      pointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
      canvas.classList.add("dragging");
    });

    canvas.addEventListener("pointermove", (event) => {
      const point = { x: event.clientX, y: event.clientY };
      const last = pointers.get(event.pointerId);
      if (last && pointers.size === 1) {
        view.panBy(point.x - last.x, point.y - last.y);
      } else if (last && pointers.size === 2) {
        const other = [...pointers].find(([id]) => id !== event.pointerId)[1];
        const before = middle(last, other);
        const after = middle(point, other);
        const spread = distance(last, other);
        if (spread > 0) view.zoomBy(distance(point, other) / spread, before.x, before.y);
        view.panBy(after.x - before.x, after.y - before.y);
      }
      if (last) pointers.set(event.pointerId, point);
      endCursor();
      name(view.cellAt(point.x, point.y));
    });

    const release = (event) => {
      pointers.delete(event.pointerId);
      if (pointers.size === 0) canvas.classList.remove("dragging");
    };
    canvas.addEventListener("pointerup", release);
    canvas.addEventListener("pointercancel", release);
    canvas.addEventListener("pointerleave", () => {
      if (pointers.size === 0) name(null);
    });

    canvas.addEventListener("wheel", (event) => {
      event.preventDefault();
      const unit = event.deltaMode === WheelEvent.DOM_DELTA_LINE ? LINE_PIXELS
        : event.deltaMode === WheelEvent.DOM_DELTA_PAGE ? canvas.clientHeight : 1;
      view.zoomBy(Math.exp(-event.deltaY * unit * WHEEL_RATE), event.clientX, event.clientY);
    }, { passive: false });

    const keys = {
      ArrowLeft: (big) => view.step(-big, 0),
      ArrowRight: (big) => view.step(big, 0),
      ArrowUp: (big) => view.step(0, -big),
      ArrowDown: (big) => view.step(0, big),
      "+": () => view.zoomBy(KEY_FACTOR),
      "=": () => view.zoomBy(KEY_FACTOR),
      "-": () => view.zoomBy(1 / KEY_FACTOR),
      0: () => view.fit(),
    };
    canvas.addEventListener("keydown", (event) => {
      const action = keys[event.key];
      if (!action || event.ctrlKey || event.metaKey || event.altKey) return;
      event.preventDefault();
      keyboardCursor = true;
      action(event.shiftKey ? BIG_STEP : 1);
    });
    canvas.addEventListener("focus", () => {
      if (!canvas.matches(":focus-visible")) return;
      keyboardCursor = true;
      nameCentre();
    });
    canvas.addEventListener("blur", endCursor);

    // After the view changes under a keyboard cursor, the centre holds another cell.
    view.onChange(() => {
      if (keyboardCursor) nameCentre();
    });
  }

  return { attach };
})();
