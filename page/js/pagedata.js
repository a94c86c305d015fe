// The data worldtool page put into this file: the node list of its game directory (index = id),
// the maps it was given, the largest map file it shows (worldtool's own limit), the generator
// module (gzip-compressed), the table of find's criteria (each one's option, JSON keys, label,
// help, reach, how it reads its figure and its stage) with the order the search decides them in,
// and, when it was given a file of find's matches, their lines with the criteria of the search
// (null when the file does not say), read as JSON from the page's data element.
// Uses: Bytes.
"use strict";

const PageData = (() => {
  const COLOUR = /^#[0-9a-f]{6}$/i;

  function colourOf(text) {
    if (typeof text !== "string" || !COLOUR.test(text)) throw new Error(`a node's colour is ${String(text)}`);
    const rgb = [1, 3, 5].map((at) => parseInt(text.slice(at, at + 2), 16));
    return { rgb, css: `rgb(${rgb.join(", ")})` };
  }

  function node(entry, id) {
    const nameBytes = Bytes.fromByteString(entry.name);
    return { id, nameBytes, name: Bytes.toText(nameBytes), ...colourOf(entry.colour) };
  }

  // The maps, each { name, bytes }. A map's name is how the address and the map list reach it: a
  // name given again (a path named twice) is told apart by its place among the maps of that name,
  // "name (2)", each name once. Its bytes are decoded when first asked for: a page may hold many
  // maps and shows one.
  function maps(entries) {
    const taken = new Set();
    return entries.map((entry) => {
      const given = Bytes.toText(Bytes.fromByteString(entry.name));
      let name = given;
      for (let place = 2; taken.has(name); place++) name = `${given} (${place})`;
      taken.add(name);
      let bytes = null;
      return {
        name,
        get bytes() {
          return bytes || (bytes = Bytes.fromByteString(entry.text));
        },
      };
    });
  }

  // The data from its JSON text.
  function parse(text) {
    const data = JSON.parse(text);
    return {
      nodes: data.nodes.map(node),
      maps: maps(data.maps),
      mapLimit: data.map_limit,
      generator: Bytes.fromBase64(data.generator),
      matches: data.matches ? { ...data.matches, criteria: JSON.parse(data.matches.criteria) } : null,
      criteria: data.criteria,
      decisionOrder: data.decision_order,
    };
  }

  // The data of the document's data element.
  function read(doc) {
    const element = doc.getElementById("page-data");
    if (!element) throw new Error("the page has no data element");
    return parse(element.textContent);
  }

  return { parse, read };
})();
