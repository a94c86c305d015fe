// Two worlds compared: side by side, or the second over the first, shown right of a split that a
// slider moves; either way both views zoom and move together. The cells in which they differ are
// ringed on both and listed, counted and named as worldtool diff lists them. The bar's compare form
// names the second world (a seed or a map the page holds) and the way they are shown.
// Uses: World, Messages, View, SeedText.
"use strict";

const Compare = (() => {
  const SIZE = World.SIZE;
  const MODES = ["side", "over"];
  const RINGS = ["#000000", "#ffff00"]; // outside in, each a line wide
  const LINE_SHARE = 1 / 10;

  const nameOf = (nodes, id) => (id < 0 ? "(no node)" : nodes[id].name);

  // The cells in which `b` differs from `a`, in diff's order (column by column), and diff's lines
  // for them: "(x, y): A -> B", then the count.
  function differences(a, b, nodes) {
    const cells = [];
    const lines = [];
    for (let at = 0; at < SIZE * SIZE; at++) {
      if (a.cells[at] === b.cells[at]) continue;
      const x = Math.floor(at / SIZE);
      const y = at % SIZE;
      cells.push({ x, y });
      lines.push(`(${x}, ${y}): ${nameOf(nodes, a.cells[at])} -> ${nameOf(nodes, b.cells[at])}`);
    }
    const count = cells.length === 1 ? "1 cell differs" : `${cells.length} cells differ`;
    return { cells, lines, count };
  }

  function ring(context, box, line) {
    RINGS.forEach((colour, inset) => {
      const left = box.left + inset * line;
      const top = box.top + inset * line;
      const width = box.width - 2 * inset * line;
      const height = box.height - 2 * inset * line;
      context.fillStyle = colour;
      context.fillRect(left, top, width, line);
      context.fillRect(left, top + height - line, width, line);
      context.fillRect(left, top, line, height);
      context.fillRect(left + width - line, top, line, height);
    });
  }

  // `view` shows the first world, `other` the second on the canvas of `stage`, within `stages`;
  // the differences go to `panel` (its count to `count`, its list into `list`). `form` holds the
  // form's elements: { element, seed, map (a select of the page's maps), mode, split, end }.
  // `current()` is the world shown first; `worldOf(source)` makes the second from { seed } or
  // { map }, or gives null once it has said why it cannot; `messages` hears the form's problems;
  // `changed()` hears each start, end and move of the split.
  function create({ view, other, stages, stage, panel, count, list, nodes, form, current, worldOf, messages, changed }) {
    let shown = null; // { a, b, mode, split, found } while comparing
    let syncing = false;
    const listed = Messages.create(list);

    for (const [from, to] of [[view, other], [other, view]]) {
      from.onChange((state) => {
        if (!shown || syncing) return;
        syncing = true;
        to.follow(state);
        syncing = false;
      });
      from.addLayer((context, cellBox) => {
        if (!shown) return;
        const line = Math.max(1, Math.round(cellBox(0, 0).width * LINE_SHARE));
        for (const { x, y } of shown.found.cells) ring(context, cellBox(x, y), line);
      });
    }

    function lay() {
      const over = shown && shown.mode === "over";
      stages.classList.toggle("side-by-side", Boolean(shown) && !over);
      stages.classList.toggle("one-over-other", over);
      stage.hidden = !shown;
      if (over) stages.style.setProperty("--split", String(shown.split));
      panel.hidden = !shown;
    }

    // What the stages show while comparing, in device pixels: both canvases where they lie, the
    // second cut at the split when it lies over the first, with the split's line as the style
    // draws it.
    function picture() {
      const box = stages.getBoundingClientRect();
      const ratio = view.canvas.width / view.canvas.getBoundingClientRect().width;
      const whole = document.createElement("canvas");
      whole.width = Math.round(box.width * ratio);
      whole.height = Math.round(box.height * ratio);
      const context = whole.getContext("2d", { alpha: false });
      context.fillStyle = View.OUTSIDE;
      context.fillRect(0, 0, whole.width, whole.height);
      const at = (canvas) => {
        const place = canvas.getBoundingClientRect();
        return [Math.round((place.left - box.left) * ratio), Math.round((place.top - box.top) * ratio)];
      };
      context.drawImage(view.canvas, ...at(view.canvas));
      if (shown.mode !== "over") {
        context.drawImage(other.canvas, ...at(other.canvas));
        return whole;
      }
      const cut = Math.round(shown.split * whole.width);
      const [left, top] = at(other.canvas);
      context.drawImage(other.canvas, cut - left, 0, other.canvas.width - (cut - left), other.canvas.height,
        cut, top, other.canvas.width - (cut - left), other.canvas.height);
      const line = getComputedStyle(stages, "::after");
      context.fillStyle = line.backgroundColor;
      const lineWidth = parseFloat(line.width) * ratio;
      context.fillRect(cut - lineWidth / 2, 0, lineWidth, whole.height);
      return whole;
    }

    // Compares world `a` (shown in `view`) with `b`, in `mode`, the split at `split` (a share of
    // the canvas's width from its left, for "over").
    function show(a, b, mode, split) {
      const found = differences(a, b, nodes);
      shown = { a, b, mode, split, found };
      lay();
      // The second view takes the first's state before its world, whose change it would
      // otherwise hand back to the first with its own highlight.
      syncing = true;
      other.follow(view.state());
      other.show(b);
      syncing = false;
      count.textContent = found.count;
      listed.clear();
      if (found.lines.length > 0) listed.details("Where (column, row): first world -> second", found.lines, "worldtool diff");
      view.repaint();
    }

    // Compares the world shown with the one `source` names, as `mode` shows them, the split where
    // the form's slider has it unless given.
    function start(source, mode, split = Number(form.split.value)) {
      const b = worldOf(source);
      if (!b) return;
      form.mode.value = mode;
      form.split.value = String(split);
      form.split.hidden = mode !== "over";
      form.end.hidden = false;
      show(current(), b, mode, split);
      changed();
    }

    function end() {
      shown = null;
      lay();
      view.repaint();
      form.split.hidden = true;
      form.end.hidden = true;
      changed();
    }

    // A seed or a map: taking one puts the other away. Given both, the seed is taken, as in an
    // address.
    form.seed.addEventListener("input", () => (form.map.value = ""));
    form.map.addEventListener("change", () => {
      if (form.map.value) form.seed.value = "";
    });
    form.element.addEventListener("submit", (event) => {
      event.preventDefault();
      messages.clear();
      const mode = form.mode.value;
      if (form.seed.value === "" && form.map.value) return start({ map: form.map.value }, mode);
      const parsed = SeedText.parse(form.seed.value);
      // "true" spelt out: an empty aria-invalid reads as false, and the style marks only "true".
      if ("seed" in parsed) form.seed.removeAttribute("aria-invalid");
      else form.seed.setAttribute("aria-invalid", "true");
      if ("seed" in parsed) start({ seed: parsed.seed }, mode);
      else messages.problem(`The world to compare with: ${parsed.problem}, or a map.`);
    });
    form.split.addEventListener("input", () => {
      if (!shown) return;
      shown.split = Number(form.split.value);
      lay();
      changed();
    });
    form.end.addEventListener("click", end);

    return {
      start,
      end,
      // The first world is now `a`: compared with the second as before, while comparing.
      follow(a) {
        if (shown) show(a, shown.b, shown.mode, shown.split);
      },
      // What is compared: { a, b, mode, split, found }, or null.
      state: () => shown,
      // What the world pane shows, as one canvas: the first view's alone when nothing is compared.
      picture: () => (shown ? picture() : view.canvas),
      // The marks drawn over the cells while comparing, for a legend: { colours (outside in), text }.
      marks: () => (shown ? [{ colours: RINGS, text: `Ringed on both: ${shown.found.count}` }] : []),
    };
  }

  return { MODES, differences, create };
})();
