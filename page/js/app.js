// The page itself: reads its data, loads the generator, and ties the view, the legend, the hover
// line, the address and the tools together. It opens on the world the address names, else on the
// first map the page holds, else on seed 0. When the first world is painted, the document's
// data-state reads "ready" (and the performance mark "world-painted" is set).
"use strict";

const App = (() => {
  const FIRST_SEED = 0;
  const KEY_FACTOR = 1.25;
  const byId = (id) => document.getElementById(id);

  let data = null;
  let generator = null;
  let missing = [];
  let view = null;
  let legend = null;
  let hover = null;
  let messages = null;
  let world = null;
  const writeAddress = Address.writer(window);

  function say(problems) {
    for (const problem of problems) messages.problem(`${problem[0].toUpperCase()}${problem.slice(1)}.`);
  }

  function display(next) {
    world = next;
    byId("world-title").textContent = World.title(world);
    document.title = `${World.title(world)} – Quillonmarsh world`;
    const state = view.state();
    const kept = world.counts.has(state.highlight) ? state.highlight : null;
    legend.show(world, kept);
    if (kept !== state.highlight) view.setHighlight(kept);
    view.show(world);
    hover.show(null, null);
  }

  function sayMissing() {
    messages.problem(`The node list lacks ${missing.join(", ")}, which the generator places: ` +
      "no seed's world can be shown. Make the page in the game directory (worldtool page).");
  }

  // The world of a seed; with the node list lacking the generator's nodes, only the reason.
  function showSeed(seed) {
    messages.clear();
    if (missing.length > 0) {
      sayMissing();
      return false;
    }
    byId("seed-input").value = String(seed);
    byId("seed-input").removeAttribute("aria-invalid");
    byId("map-choice").value = "";
    display(World.make(generator.generate(seed), { seed }));
    return true;
  }

  // A map file's world as the viewer reads it, with what the file gets wrong.
  function showMap(name, bytes, embedded) {
    messages.clear();
    const problem = MapFiles.tooLarge(name, bytes.length);
    if (problem) {
      say([problem]);
      return false;
    }
    const { cells, deviations } = generator.read(bytes);
    byId("map-choice").value = embedded ? name : "";
    display(World.make(cells, { map: name, embedded }, deviations));
    reportDeviations(name, deviations);
    return true;
  }

  function reportDeviations(name, deviations) {
    if (deviations.length === 0) return;
    const unknown = deviations.filter((d) => d.kind === "unknown-id").length;
    if (unknown > 0)
      messages.problem(`${Bytes.quoted(name)} uses ids that the node list lacks, in ${unknown} places: ` +
        "those cells show the unknown node.");
    messages.problem(`${Bytes.quoted(name)} departs from the map format in ${deviations.length} places; ` +
      "it shows as the viewer reads it.");
    messages.details("Where (line:token: kind: what)", deviations.map(
      (d) => `${d.line}${d.token ? `:${d.token}` : ""}: ${d.kind}: ${d.message}`));
  }

  function showEmbedded(name) {
    const map = data.maps.find((entry) => entry.name === name);
    return showMap(map.name, map.bytes, true);
  }

  // The world an address asks for; without one, the world shown, else the page's first.
  function open(wanted) {
    if (wanted.world && "seed" in wanted.world) return showSeed(wanted.world.seed);
    if (wanted.world) return showEmbedded(wanted.world.map);
    if (world) return true;
    return data.maps.length > 0 ? showEmbedded(data.maps[0].name) : showSeed(FIRST_SEED);
  }

  // Applies an address: its world, then its view; its problems are said after the world's own.
  function follow(hash) {
    const wanted = Address.read(hash, data.maps.map((map) => map.name), data.nodes.length);
    if (open(wanted) && wanted.node !== undefined) highlight(wanted.node);
    view.place(wanted);
    say(wanted.problems);
  }

  // Highlights a node's cells, or none for null.
  function highlight(id) {
    if (id !== null && !world.counts.has(id)) {
      say([`this world holds no node ${id}; nothing is highlighted`]);
      return;
    }
    view.setHighlight(id);
    legend.mark(id);
  }

  // A node pressed in the legend: highlighted, or shown like the rest when it already was.
  const pick = (id) => highlight(view.state().highlight === id ? null : id);

  function setUpTools() {
    byId("seed-form").addEventListener("submit", (event) => {
      event.preventDefault();
      const input = byId("seed-input");
      const parsed = SeedText.parse(input.value);
      if ("seed" in parsed) return showSeed(parsed.seed);
      messages.clear();
      input.setAttribute("aria-invalid", "true");
      say([parsed.problem]);
    });

    const choice = byId("map-choice");
    const none = new Option("—", "");
    choice.append(none, ...data.maps.map((map) => new Option(map.name, map.name)));
    choice.addEventListener("change", () => choice.value && showEmbedded(choice.value));
    byId("map-choice").hidden = data.maps.length === 0;
    byId("map-choice").labels.forEach((label) => (label.hidden = data.maps.length === 0));
    MapFiles.attach(document, byId("map-file"), byId("stage"), ({ name, bytes }) => showMap(name, bytes, false),
      (problem) => {
        messages.clear();
        say([problem]);
      });

    byId("zoom-in").addEventListener("click", () => view.zoomBy(KEY_FACTOR));
    byId("zoom-out").addEventListener("click", () => view.zoomBy(1 / KEY_FACTOR));
    byId("zoom-fit").addEventListener("click", () => view.fit());
    byId("export").addEventListener("click", () => world && PngExport.save(view.canvas, world, data.nodes));
  }

  function start() {
    messages = Messages.create(byId("messages"));
    try {
      data = PageData.read(document);
      generator = Generator.load(data.generator, data.nodes);
    } catch (error) {
      messages.problem(`The page cannot start: ${error.message}. Make it again with worldtool page.`);
      return;
    }
    missing = generator.missingNodes();
    view = View.create(byId("world"), data.nodes);
    legend = Legend.create(byId("legend"), data.nodes, pick);
    hover = HoverText.create(byId("hover"), data.nodes);
    Gestures.attach(view, (cell) => hover.show(world, cell));
    view.onChange((state) => world && writeAddress(Address.format(world.source, state)));
    setUpTools();
    follow(location.hash);
    // A map shown at first says nothing of seeds; without a world, showing a seed has said it.
    if (missing.length > 0 && world) sayMissing();
    window.addEventListener("hashchange", () => follow(location.hash));
    // The canvas takes its size once the page is laid out, in the first frame, and the view paints
    // there; that frame shows the first world.
    let painted = false;
    new ResizeObserver(([entry]) => {
      view.resize(entry);
      if (painted) return;
      painted = true;
      performance.mark("world-painted");
      document.documentElement.dataset.state = "ready";
    }).observe(byId("world"), { box: "device-pixel-content-box" });
  }

  start();

  // For the page's tests and its benchmark, which read what the page shows and made.
  return { view: () => view, world: () => world, generator: () => generator };
})();
