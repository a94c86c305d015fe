// The page itself: reads its data, loads the generator, and wires the others together: the view,
// the layers, the figures, the legend, the hover line, the comparison, the search and the address.
// It opens on the world the address names, else on the first map the page holds, else on seed 0;
// with matches embedded and no world named, on their gallery. When the first world is painted,
// the document's data-state reads "ready" (and the performance mark "world-painted" is set); the
// side panel (the world's title, the layers' switches, the legend and the figures) follows in the
// next task, and then data-panels reads "ready".
// Uses: Bytes, PageData, Generator, SeedText, World, Messages, View, Gestures, Legend, HoverText,
// Layers, Figures, Compare, Criteria, Address, Gallery, PngExport, MapFiles, Toolbar, SearchPool,
// Search.
"use strict";

const App = (() => {
  const FIRST_SEED = 0;
  const KEY_FACTOR = 1.25;
  const byId = (id) => document.getElementById(id);

  let data = null;
  let generator = null;
  let view = null;
  let other = null; // the second world's view, while two are compared
  let legend = null;
  let hover = null;
  let messages = null;
  let layers = null;
  let figures = null;
  let compare = null;
  let search = null;
  let pool = null;
  let world = null;
  // The side panel is filled once the first world is painted: laid out in the first frame, its
  // title, switches, legend and figures held that paint back by milliseconds. Until then the
  // style keeps it unpainted (data-filling), and the world, its view and the layers on are kept
  // for it to show when filled.
  let panelsFilled = false;
  let asked = []; // the criteria of the search that found the world, as its address gives them
  const writeAddress = Address.writer(window);

  function say(problems) {
    for (const problem of problems) messages.problem(`${problem[0].toUpperCase()}${problem.slice(1)}.`);
  }

  function missingText() {
    return `The node list lacks ${generator.missing.join(", ")}, which the generator places: ` +
      "no seed's world can be shown or searched. Make the page in the game directory (worldtool page).";
  }

  const seedsRefused = () => generator.missing.length > 0;

  // The world of a seed, or of a map file's bytes, as the page holds it.
  const seedWorld = (seed) => World.make({ seed }, generator.generate(seed));
  const mapWorld = (name, bytes, embedded) => World.make({ map: name, embedded }, generator.read(bytes));
  const embeddedBytes = (name) => data.maps.find((map) => map.name === name).bytes;

  function title() {
    const shown = World.title(world);
    const compared = compare.state();
    return compared ? `${shown} beside ${World.title(compared.b)}` : shown;
  }

  function writeTitle() {
    if (!panelsFilled) return;
    byId("world-title").textContent = title();
    document.title = `${title()} \u2013 Quillonmarsh world`;
  }

  function hash() {
    const compared = compare.state();
    const comparison = compared && { source: compared.b.source, mode: compared.mode, split: compared.split };
    return Address.format(world.source, view.state(), layers.on(), comparison, Criteria.params(data.criteria, asked));
  }

  function writeView() {
    if (world) writeAddress(hash);
  }

  function display(next) {
    world = next;
    const state = view.state();
    const kept = world.counts.has(state.highlight) ? state.highlight : null;
    if (kept !== state.highlight) view.setHighlight(kept);
    showPanels();
    view.show(world);
    hover.show(null, null);
    compare.follow(world);
    writeTitle();
    showPane("world");
  }

  // The world of a seed; with the node list lacking the generator's nodes, only the reason.
  function showSeed(seed) {
    messages.clear();
    if (seedsRefused()) {
      messages.problem(missingText());
      return false;
    }
    byId("seed-input").value = String(seed);
    byId("seed-input").removeAttribute("aria-invalid");
    byId("map-choice").value = "";
    display(seedWorld(seed));
    return true;
  }

  // A map file's world as the viewer reads it, with what the file gets wrong.
  function showMap(name, bytes, embedded) {
    messages.clear();
    const problem = MapFiles.tooLarge(name, bytes.length, data.mapLimit);
    if (problem) {
      say([problem]);
      return false;
    }
    const shown = mapWorld(name, bytes, embedded);
    byId("map-choice").value = embedded ? name : "";
    byId("seed-input").value = "";
    display(shown);
    const { problems, details } = MapFiles.deviationReport(name, shown.deviations);
    for (const text of problems) messages.problem(text);
    if (details.length > 0) messages.details("Where (line:token: kind: what)", details);
    return true;
  }

  const showEmbedded = (name) => showMap(name, embeddedBytes(name), true);

  // The world an address asks for; without one, the world shown, else the page's first.
  function open(wanted) {
    if (wanted.world && "seed" in wanted.world) return showSeed(wanted.world.seed);
    if (wanted.world) return showEmbedded(wanted.world.map);
    if (world) return true;
    return data.maps.length > 0 ? showEmbedded(data.maps[0].name) : showSeed(FIRST_SEED);
  }

  // The second world of a comparison, from { seed } or { map }, or null with the reason said.
  function otherWorld(source) {
    if ("map" in source) return mapWorld(source.map, embeddedBytes(source.map), true);
    if (!seedsRefused()) return seedWorld(source.seed);
    messages.problem(missingText());
    return null;
  }

  // A map file opened from outside the page, named by an address: unless it is the one shown,
  // the reason it is not.
  function fileProblems(name) {
    if (name === undefined || (world && !world.source.embedded && world.source.map === name)) return [];
    return [`the address names the map file ${Bytes.quoted(name)}, which was opened on the page the link was ` +
      "copied from: a link cannot carry a file, so open it again (Open map file\u2026, or drop it on the page)"];
  }

  // The columns the search asked for a lake or a trunk in: { lake_in, tree_in }, [first, last]
  // each, where asked.
  function places() {
    const found = {};
    for (const key of ["lake_in", "tree_in"]) {
      const values = Criteria.valuesOf(data.criteria, asked, key);
      if (values) found[key] = values;
    }
    return found;
  }

  // Applies an address: its world, with the criteria of the search that found it, then its view;
  // its problems are said after the world's own.
  function follow(hash) {
    const wanted = Address.read(hash, data.maps.map((map) => map.name), data.nodes.length,
      { table: data.criteria, check: generator.checkCriterion });
    wanted.problems.unshift(...fileProblems(wanted.file));
    asked = wanted.criteria;
    layers.setPlaces(Object.values(places()));
    const opened = open(wanted);
    if (opened && wanted.node !== undefined) highlight(wanted.node);
    layers.set(wanted.layers);
    if (opened && wanted.compare) compare.start(wanted.compare.world, wanted.compare.mode, wanted.compare.split);
    else if (compare.state()) compare.end();
    view.place(wanted);
    say(wanted.problems);
  }

  // The legend and the figures of the world shown, once they are filled.
  function showPanels() {
    if (!panelsFilled || !world) return;
    legend.show(world, view.state().highlight);
    figures.show(world, places());
  }

  // Shows the side panel as it stands; its messages tell why a page that cannot start does not.
  const showSide = () => delete byId("side").dataset.filling;

  function fillPanels() {
    panelsFilled = true;
    writeTitle();
    layers.fill();
    showPanels();
    showSide();
    document.documentElement.dataset.panels = "ready";
  }

  // Highlights a node's cells, or none for null.
  function highlight(id) {
    if (id !== null && !world.counts.has(id)) {
      say([`this world holds no node ${id}; nothing is highlighted`]);
      return;
    }
    view.setHighlight(id);
    if (panelsFilled) legend.mark(id);
  }

  // A node pressed in the legend: highlighted, or shown like the rest when it already was.
  const pick = (id) => highlight(view.state().highlight === id ? null : id);

  // Shows the world ("world") or the search ("search"), and only the tools of that one. The
  // search is set up when first shown.
  function showPane(name) {
    if (name === "search" && !search) setUpSearch();
    document.body.dataset.pane = name;
    byId("world-pane").hidden = name !== "world";
    byId("search-pane").hidden = name !== "search";
    byId("show-world").setAttribute("aria-pressed", String(name === "world"));
    byId("show-search").setAttribute("aria-pressed", String(name === "search"));
  }

  // What the world pane shows, with the legend of its nodes and marks, as a PNG file.
  function exportPicture() {
    if (!world) return;
    const compared = compare.state();
    PngExport.save(compare.picture(), {
      title: title(), worlds: compared ? [world, compared.b] : [world], nodes: data.nodes,
      highlight: view.state().highlight, marks: [...layers.marks(), ...compare.marks()],
    });
  }

  // A select of the maps the page holds, with a dash for none; hidden with its labels when it holds
  // no map.
  function fillMapChoice(select) {
    select.append(new Option("\u2014", ""), ...data.maps.map((map) => new Option(Bytes.shortened(map.name), map.name)));
    select.hidden = data.maps.length === 0;
    select.labels.forEach((label) => (label.hidden = data.maps.length === 0));
  }

  // The world's views, the panels beside them and the comparison: all that the first world shows
  // in.
  function setUpPanels() {
    view = View.create(byId("world"), data.nodes);
    other = View.create(byId("world-b"), data.nodes);
    fillMapChoice(byId("compare-map"));
    compare = Compare.create({
      view, other, stages: byId("stages"), stage: byId("stage-b"), panel: byId("differences"),
      count: byId("difference-count"), list: byId("difference-list"), nodes: data.nodes,
      form: {
        element: byId("compare-form"), seed: byId("compare-seed"), map: byId("compare-map"),
        mode: byId("compare-mode"), split: byId("compare-split"), end: byId("compare-end"),
      },
      current: () => world, worldOf: otherWorld, messages,
      changed: () => {
        writeTitle();
        writeView();
      },
    });
    layers = Layers.create(byId("layers"), [view, other], (shown) => (shown === view ? world : compare.state()?.b),
      writeView);
    figures = Figures.create(byId("figures"));
    legend = Legend.create(byId("legend"), data.nodes, pick);
    hover = HoverText.create(byId("hover"), data.nodes);
    const name = (cell) => hover.show(world, cell, compare.state()?.b);
    Gestures.attach(view, name);
    Gestures.attach(other, name);
    view.onChange(writeView);
  }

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
    fillMapChoice(choice);
    choice.addEventListener("change", () => choice.value && showEmbedded(choice.value));
    MapFiles.attach(document, byId("map-file"), byId("stage"), data.mapLimit, ({ name, bytes }) => showMap(name, bytes, false),
      (problem) => {
        messages.clear();
        say([problem]);
      });

    byId("zoom-in").addEventListener("click", () => view.zoomBy(KEY_FACTOR));
    byId("zoom-out").addEventListener("click", () => view.zoomBy(1 / KEY_FACTOR));
    byId("zoom-fit").addEventListener("click", () => view.fit());
    byId("export").addEventListener("click", exportPicture);

    Toolbar.attach(byId("bar"), byId("more-tools"));
    byId("show-world").addEventListener("click", () => showPane("world"));
    byId("show-search").addEventListener("click", () => showPane("search"));
  }

  function setUpSearch() {
    const gallery = Gallery.create({
      list: byId("gallery"), summary: byId("gallery-summary"), sortKey: byId("gallery-key"),
      sortOrder: byId("gallery-order"), more: byId("gallery-more"), nodes: data.nodes,
      cellsOf: (seed) => generator.generate(seed).cells, table: data.criteria,
    });
    const searchMessages = Messages.create(byId("search-messages"));
    search = Search.create({
      messages: searchMessages,
      gallery,
      pool: () => pool || (pool = SearchPool.create(generator.module, navigator.hardwareConcurrency || 1,
        (problem) => searchMessages.problem(`A search worker failed: ${problem}.`))),
      refusal: () => (seedsRefused() ? missingText() : null),
      table: data.criteria,
      generator,
    });
    if (data.matches) search.load(data.matches.lines, data.matches.criteria);
  }

  function cannotStart(error) {
    messages.problem(`The page cannot start: ${error.message}. Make it again with worldtool page.`);
    showSide();
  }

  async function start() {
    messages = Messages.create(byId("messages"));
    // The generator is ready within this script's own work (see Generator.load): the first world
    // is made before the page is first laid out.
    try {
      data = PageData.read(document);
      generator = await Generator.load(data.generator, data.nodes);
    } catch (error) {
      return cannotStart(error);
    }
    setUpPanels();
    setUpTools();
    const named = location.hash.length > 1;
    follow(location.hash);
    if (data.matches && !named) showPane("search");
    // A map shown at first says nothing of seeds; without a world, showing a seed has said it.
    if (seedsRefused() && world) messages.problem(missingText());
    window.addEventListener("hashchange", () => follow(location.hash));
    // Each canvas takes its size once the page is laid out, in the first frame, and its view
    // paints there; that frame shows the first world.
    let painted = false;
    const views = new Map([[byId("world"), view], [byId("world-b"), other]]);
    const sizes = new ResizeObserver((entries) => {
      for (const entry of entries) views.get(entry.target).resize(entry);
      if (painted) return;
      painted = true;
      performance.mark("world-painted");
      document.documentElement.dataset.state = "ready";
      // A task of its own, after this frame has shown the world.
      setTimeout(fillPanels);
    });
    for (const canvas of views.keys()) sizes.observe(canvas, { box: "device-pixel-content-box" });
  }

  start();

  // For the page's tests and its benchmark, which read what the page shows and made.
  return { view: () => view, other: () => other, world: () => world, generator: () => generator };
})();
