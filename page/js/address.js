// The view in the address after "#": the world (a seed, or a map the page holds), the zoom, the
// position at the centre and the highlighted node, as in
//   #seed=1400&zoom=15&x=25&y=25&node=4
// rewritten in place as the view changes (one history entry, not one per move), so that a copied
// link opens the same view. An address is outside input: each bad part is named and left out.
"use strict";

const Address = (() => {
  const WRITE_DELAY = 150; // ms: a drag or a turn of the wheel writes the address once it pauses
  const NUMBER = /^-?[0-9]+(\.[0-9]+)?$/;
  const WHOLE = /^[0-9]+$/;
  const DECIMALS = { zoom: 3, x: 2, y: 2 };

  function number(params, key, low, high, problems) {
    if (!params.has(key)) return undefined;
    const text = params.get(key);
    const value = NUMBER.test(text) ? Number(text) : NaN;
    if (value >= low && value <= high) return value;
    problems.push(`the address's ${key} ${Bytes.quoted(text)} is not a number from ${low} to ${high}; left out`);
    return undefined;
  }

  // What the hash asks for: { seed } or { map } as `world`, zoom, x, y, node, and the problems.
  // `mapNames` are the maps the page holds, `nodeCount` the node list's length.
  function read(hash, mapNames, nodeCount) {
    const params = new URLSearchParams(hash.replace(/^#/, ""));
    const problems = [];
    const wanted = { problems };
    if (params.has("seed")) {
      const parsed = SeedText.parse(params.get("seed"));
      if ("seed" in parsed) wanted.world = { seed: parsed.seed };
      else problems.push(`the address's seed: ${parsed.problem}`);
    }
    if (params.has("map")) {
      const name = params.get("map");
      if (wanted.world) problems.push(`the address names a seed and a map; the map ${Bytes.quoted(name)} is left out`);
      else if (mapNames.includes(name)) wanted.world = { map: name };
      else problems.push(`this page holds no map ${Bytes.quoted(name)}`);
    }
    wanted.zoom = number(params, "zoom", View.MIN_ZOOM, View.MAX_ZOOM, problems);
    wanted.x = number(params, "x", 0, World.SIZE, problems);
    wanted.y = number(params, "y", 0, World.SIZE, problems);
    if (params.has("node")) {
      const text = params.get("node");
      const id = WHOLE.test(text) ? Number(text) : NaN;
      if (id < nodeCount) wanted.node = id;
      else problems.push(`the address's node ${Bytes.quoted(text)} is not an id from 0 to ${nodeCount - 1}; left out`);
    }
    return wanted;
  }

  const round = (value, decimals) => String(Number(value.toFixed(decimals)));

  // The hash for a world's source and a view's state; a map dropped on the page has no name here.
  function format(source, view) {
    const params = new URLSearchParams();
    if ("seed" in source) params.set("seed", String(source.seed));
    else if (source.embedded) params.set("map", source.map);
    for (const [key, decimals] of Object.entries(DECIMALS))
      params.set(key, round(view[key], decimals));
    if (view.highlight !== null) params.set("node", String(view.highlight));
    return `#${params}`;
  }

  // Writes hashes into the address some time after the last of a burst of changes.
  function writer(win) {
    let timer = null;
    return (hash) => {
      clearTimeout(timer);
      timer = setTimeout(() => win.history.replaceState(null, "", hash), WRITE_DELAY);
    };
  }

  return { read, format, writer };
})();
