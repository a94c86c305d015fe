// The view in the address after "#": the world (a seed, or a map the page holds), the criteria
// of the search that found it (by find's keys, with the values as find writes them), the zoom,
// the position at the centre, the highlighted node and the layers on; while two worlds are
// compared, the second world and how they are shown, as in
//   #seed=1400&zoom=15&x=25&y=25&node=4&layers=lakes,trees
//   #seed=1400&lakes=1..2&lake_in=10..30&zoom=15&x=25&y=25&layers=lakes,places
//   #seed=1400&seed2=1401&compare=over&split=0.5&zoom=15&x=25&y=25
// rewritten in place as the view changes (one history entry, not one per move), so that a copied
// link opens the same view. An address is outside input: each bad part is named and left out.
// Uses: Bytes, SeedText, World, View, Layers, Compare, Criteria.
"use strict";

const Address = (() => {
  const WRITE_DELAY = 150; // ms: a drag or a turn of the wheel writes the address once it pauses
  const NUMBER = /^-?[0-9]+(\.[0-9]+)?$/;
  const WHOLE = /^[0-9]+$/;
  const DECIMALS = { zoom: 3, x: View.POSITION_DECIMALS, y: View.POSITION_DECIMALS };
  const SPLIT_DECIMALS = 3;
  // The keys of the world shown, and of the second world compared with it. A map file opened from
  // outside the page is named by `file` alone: a link cannot carry the file.
  const WORLD_KEYS = { seed: "seed", map: "map", file: "file" };
  const OTHER_KEYS = { seed: "seed2", map: "map2" };

  function number(params, key, low, high, problems) {
    if (!params.has(key)) return undefined;
    const text = params.get(key);
    const value = NUMBER.test(text) ? Number(text) : NaN;
    if (value >= low && value <= high) return value;
    problems.push(`the address's ${key} ${Bytes.quoted(text)} is not a number from ${low} to ${high}; left out`);
    return undefined;
  }

  // The world that the keys name: { seed } or { map }, or undefined.
  function worldIn(params, keys, mapNames, problems) {
    let world;
    if (params.has(keys.seed)) {
      const parsed = SeedText.parse(params.get(keys.seed));
      if ("seed" in parsed) world = { seed: parsed.seed };
      else problems.push(`the address's ${keys.seed}: ${parsed.problem}`);
    }
    if (params.has(keys.map)) {
      const name = params.get(keys.map);
      if (world) problems.push(`the address names a seed and a map; the map ${Bytes.quoted(name)} is left out`);
      else if (mapNames.includes(name)) world = { map: name };
      else problems.push(`this page holds no map ${Bytes.quoted(name)}`);
    }
    return world;
  }

  function layersIn(params, problems) {
    if (!params.has("layers")) return [];
    const names = params.get("layers").split(",").filter((name) => name !== "");
    const unknown = names.filter((name) => !Layers.NAMES.includes(name));
    if (unknown.length > 0)
      problems.push(`the address's layers ${unknown.map(Bytes.quoted).join(", ")} are not among ` +
        `${Layers.NAMES.join(", ")}; left out`);
    return names.filter((name) => Layers.NAMES.includes(name));
  }

  // What a comparison asks for: { world, mode, split }, or undefined.
  function comparisonIn(params, mapNames, problems) {
    const world = worldIn(params, OTHER_KEYS, mapNames, problems);
    const mode = params.has("compare") ? params.get("compare") : undefined;
    if (mode !== undefined && !Compare.MODES.includes(mode)) {
      problems.push(`the address's compare ${Bytes.quoted(mode)} is not one of ${Compare.MODES.join(", ")}; left out`);
      return undefined;
    }
    const split = number(params, "split", 0, 1, problems);
    if (!world) {
      if (mode !== undefined) problems.push("the address asks for a comparison but names no second world; left out");
      return undefined;
    }
    return { world, mode: mode || Compare.MODES[0], split };
  }

  // What the hash asks for: { seed } or { map } as `world` (or the name of a map file opened from
  // outside as `file`), the search's criteria (see Criteria), zoom, x, y, node, layers, compare
  // and the problems. `mapNames` are the maps the page holds, `nodeCount` the node list's
  // length; `criteria` ({ table, check }: the page's table of criteria and the module's reading
  // of a criterion's text) reads the criteria, which without it are none.
  function read(hash, mapNames, nodeCount, criteria = null) {
    const params = new URLSearchParams(hash.replace(/^#/, ""));
    const problems = [];
    const wanted = { problems };
    wanted.world = worldIn(params, WORLD_KEYS, mapNames, problems);
    if (params.has(WORLD_KEYS.file)) wanted.file = params.get(WORLD_KEYS.file);
    wanted.criteria = criteria ? Criteria.fromParams(criteria.table, params, criteria.check, problems) : [];
    wanted.zoom = number(params, "zoom", View.MIN_ZOOM, View.MAX_ZOOM, problems);
    wanted.x = number(params, "x", 0, World.SIZE, problems);
    wanted.y = number(params, "y", 0, World.SIZE, problems);
    if (params.has("node")) {
      const text = params.get("node");
      const id = WHOLE.test(text) ? Number(text) : NaN;
      if (id < nodeCount) wanted.node = id;
      else problems.push(`the address's node ${Bytes.quoted(text)} is not an id from 0 to ${nodeCount - 1}; left out`);
    }
    wanted.layers = layersIn(params, problems);
    wanted.compare = comparisonIn(params, mapNames, problems);
    return wanted;
  }

  const round = (value, decimals) => String(Number(value.toFixed(decimals)));

  // A world's keys.
  function setWorld(params, keys, source) {
    if ("seed" in source) params.set(keys.seed, String(source.seed));
    else params.set(source.embedded ? keys.map : keys.file, source.map);
  }

  // The hash for a world's source, a view's state, the layers on, what is compared (null for
  // nothing: { source, mode, split } otherwise) and the search's criteria ([key, values] each, as
  // Criteria.params gives them).
  function format(source, view, layers = [], compare = null, criteria = []) {
    const params = new URLSearchParams();
    setWorld(params, WORLD_KEYS, source);
    for (const [key, values] of criteria) params.set(key, values);
    if (compare) {
      setWorld(params, OTHER_KEYS, compare.source);
      params.set("compare", compare.mode);
      if (compare.mode === "over") params.set("split", round(compare.split, SPLIT_DECIMALS));
    }
    for (const [key, decimals] of Object.entries(DECIMALS))
      params.set(key, round(view[key], decimals));
    if (view.highlight !== null) params.set("node", String(view.highlight));
    if (layers.length > 0) params.set("layers", layers.join(","));
    return `#${params}`.replaceAll("%2C", ",");
  }

  // The address of a world of a seed with layers on and the search's criteria ([key, values]
  // each), as a link to it.
  const seedLink = (seed, layers, criteria = []) => `#seed=${seed}${criteria.map(([key, values]) => `&${key}=${values}`).join("")}` +
    `${layers.length > 0 ? `&layers=${layers.join(",")}` : ""}`;

  // Writes the hash that `hashOf()` gives into the address some time after the last of a burst of
  // changes, made then, once a burst: unless the address changed meanwhile from outside (a link
  // followed, an address typed), for that one is for the page to follow, and its hashchange can
  // come after this write was due. The document's data-address reads "waiting" while a write
  // waits, then "written".
  function writer(win) {
    let timer = null;
    const state = win.document.documentElement.dataset;
    return (hashOf) => {
      clearTimeout(timer);
      const seen = win.location.hash;
      state.address = "waiting";
      timer = setTimeout(() => {
        if (win.location.hash === seen) win.history.replaceState(null, "", hashOf());
        state.address = "written";
      }, WRITE_DELAY);
    };
  }

  return { read, format, seedLink, writer };
})();
