// The table of criteria as worldtool page writes it into the page's data (data.criteria), written
// out by hand from find's help: each criterion's option, keys, words, reach and whether every
// match line lists it. The page's logic is held to the module through it.
"use strict";

const row = (option, key, figureKey, label, help, reach, alwaysListed, atLeast = [null, null]) =>
  ({ option, key, figure_key: figureKey, label, help, reach, always_listed: alwaysListed,
    at_least_option: atLeast[0], at_least_key: atLeast[1] });

const TABLE = [
  row("--lakes", "lakes", "lakes", "lakes", "lakes", [0, 5], true),
  row("--trees", "trees", "trees", "trees", "trees", [0, 4], true),
  row("--ore", "ore", "ore", "ore", "ore cells", [0, 1985], true, ["--min-ore", "min_ore"]),
  row("--flat", "flat", "longest_flat", "longest flat", "columns of the longest flat stretch", [1, 50], true,
    ["--longest-flat", "longest_flat"]),
  row("--highest", "highest", "highest", "highest", "the highest surface row, counted from the top", [0, 25], false),
  row("--lowest", "lowest", "lowest", "lowest", "the lowest surface row", [20, 49], false),
  row("--largest-lake", "largest_lake", "largest_lake", "largest lake", "cells of the largest lake", [0, 135], false),
  row("--lake-in", "lake_in", "lake_in", "lake at", "some lake lies wholly within columns A to B", [0, 49], false),
  row("--tree-in", "tree_in", "tree_in", "tree at", "some trunk stands in a column from A to B", [0, 49], false),
];

module.exports = { TABLE };
