// A search's criteria as the page holds them: the list of those asked, [index, first, last] each
// (its row in the page's table of criteria, data.criteria, and the values asked, both included),
// in the table's order, as the module's describeCriteria lists them. Written as find's JSON of
// them (what the module and a shard line take) and as the address's parameters, and read back
// from either, every text checked by the module's checkCriterion, so that what find refuses is
// refused in find's own words.
// Uses: nothing else of the page.
"use strict";

const Criteria = (() => {
  const SEPARATOR = "..";

  // The values as find writes them: "N" for one, "N.." where they run to the top of the row's
  // reach, "..M" where they start at its foot, "N..M" otherwise.
  function valuesText(row, first, last) {
    const [low, high] = row.reach;
    if (first === last) return String(first);
    if (last === high) return `${first}${SEPARATOR}`;
    if (first === low) return `${SEPARATOR}${last}`;
    return `${first}${SEPARATOR}${last}`;
  }

  // The text of a criterion's two fields, from and to, as find's option would take it: "" for
  // none, one value where both say the same, else "from..to" with an empty end left open.
  function fieldsText(from, to) {
    if (from === "" && to === "") return "";
    return from === to ? from : `${from}${SEPARATOR}${to}`;
  }

  // find's JSON of the criteria `asked`, byte for byte as find writes it: values that run to the
  // top of the reach of a row with an older at-least key written with it as a plain number,
  // exactly one value as a number, other values as their text.
  function json(table, asked) {
    const members = asked.map(([index, first, last]) => {
      const row = table[index];
      if (row.at_least_key && last === row.reach[1]) return `"${row.at_least_key}":${first}`;
      const text = valuesText(row, first, last);
      return `"${row.key}":${first === last ? text : `"${text}"`}`;
    });
    return `{${members.join(",")}}`;
  }

  // The criteria of a JSON object of find's keys (a shard line's, parsed), `check(index, text,
  // atLeast)` reading each value as find does: { asked } or { problems } naming each key refused.
  function fromObject(table, object, check) {
    const asked = [];
    const problems = [];
    for (const [key, value] of Object.entries(object)) {
      const index = table.findIndex((row) => row.key === key || row.at_least_key === key);
      if (index < 0) {
        problems.push(`find has no criterion ${JSON.stringify(key)}`);
        continue;
      }
      const read = check(index, String(value), table[index].at_least_key === key);
      if (read.values) asked.push([index, ...read.values]);
      else problems.push(read.problem);
    }
    asked.sort((a, b) => a[0] - b[0]);
    return problems.length > 0 ? { problems } : { asked };
  }

  // The criteria as the address's parameters: [find's key, the values as find writes them] each.
  const params = (table, asked) => asked.map(([index, first, last]) => [table[index].key, valuesText(table[index], first, last)]);

  // The criteria that the address's parameters `search` (a URLSearchParams) name by find's keys,
  // each read by `check`; the values refused are named in `problems` and left out.
  function fromParams(table, search, check, problems) {
    const asked = [];
    table.forEach((row, index) => {
      if (!search.has(row.key)) return;
      const read = check(index, search.get(row.key), false);
      if (read.values) asked.push([index, ...read.values]);
      else problems.push(`the address's ${row.key}: ${read.problem}; left out`);
    });
    return asked;
  }

  // The values asked of the row with find's key `key`, [first, last], or undefined.
  function valuesOf(table, asked, key) {
    const found = asked.find(([index]) => table[index].key === key);
    return found && found.slice(1);
  }

  return { fieldsText, json, fromObject, params, fromParams, valuesOf };
})();
