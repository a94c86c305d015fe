// The page's scripts in this process, as the page runs them: each read from page/js and run as a
// script of its own in this realm, in the page's order (PAGE_SCRIPTS in page/CMakeLists.txt, the
// list the page is made from), all but the last, the page's start (App), which needs a document.
// Each module is then a global here as it is there.
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const vm = require("node:vm");

const PAGE = path.join(__dirname, "..", "..", "page");
const LIST = /set\(PAGE_SCRIPTS\s+([^)]*)\)/;

function scripts() {
  const list = LIST.exec(fs.readFileSync(path.join(PAGE, "CMakeLists.txt"), "utf8"));
  if (!list) throw new Error("page/CMakeLists.txt lists no PAGE_SCRIPTS");
  return list[1].split(/\s+/).filter((name) => name !== "").slice(0, -1);
}

let loaded = false;

// The modules named, as the page's scripts define them: modules("Bytes", "SeedText").
function modules(...names) {
  if (!loaded) {
    for (const name of scripts()) {
      const file = path.join(PAGE, name);
      vm.runInThisContext(fs.readFileSync(file, "utf8"), { filename: file });
    }
    loaded = true;
  }
  return Object.fromEntries(names.map((name) => [name, vm.runInThisContext(name)]));
}

// The page's WebAssembly module, as the build made it: the path CTest gives in PAGE_MODULE.
function moduleBytes() {
  const file = process.env.PAGE_MODULE;
  if (!file) throw new Error("PAGE_MODULE names no module: run these through CTest, or set it to build/page/generator.wasm");
  return fs.readFileSync(file);
}

module.exports = { modules, moduleBytes };
