// The search form's fields: for each criterion of the page's table (data.criteria) two fields,
// from and to (for a place, the columns from and to), then the range of seeds; read as find reads
// its options, each criterion's text checked by the module in find's own words, and each text
// refused said beside its fields.
// Uses: SeedText, Criteria.
"use strict";

const SearchForm = (() => {
  const RANGE = [
    { field: "search-from", fallback: -2147483648, what: "the first seed" },
    { field: "search-to", fallback: 2147483647, what: "the last seed" },
  ];
  const ENDS = ["from", "to"];

  const rowId = (row) => `search-${row.key}`;
  const fieldId = (row, end) => `${rowId(row)}-${end}`;
  const problemId = (id) => `${id}-problem`;
  const capitalised = (text) => `${text[0].toUpperCase()}${text.slice(1)}`;

  // The search that the fields ask for, `textOf(id)` giving each field's text and `check(index,
  // text)` reading a criterion's text as find does: { from, to, asked (see Criteria), problems },
  // each problem { at: the id of the row or field it is about, text }.
  function parse(textOf, table, check) {
    const asked = [];
    const problems = [];
    table.forEach((row, index) => {
      const text = Criteria.fieldsText(...ENDS.map((end) => textOf(fieldId(row, end)).trim()));
      if (text === "") return;
      const read = check(index, text);
      if (read.values) asked.push([index, ...read.values]);
      else problems.push({ at: rowId(row), text: read.problem });
    });
    const [from, to] = RANGE.map(({ field, fallback, what }) => {
      const text = textOf(field);
      const parsed = text === "" ? { seed: fallback } : SeedText.parse(text);
      if ("seed" in parsed) return parsed.seed;
      problems.push({ at: field, text: `${what}: ${parsed.problem}` });
      return fallback;
    });
    if (problems.length === 0 && from > to) problems.push({ at: RANGE[1].field, text: `the first seed ${from} lies after the last ${to}` });
    return { from, to, asked, problems };
  }

  // The fields' texts that ask for the values [first, last] of `row`: one value in both, an end
  // at the reach's edge left empty (the foot kept where both ends are at the edges).
  function fieldTexts(row, first, last) {
    const [low, high] = row.reach;
    if (first === last) return [String(first), String(first)];
    return [first === low && last !== high ? "" : String(first), last === high ? "" : String(last)];
  }

  function input(id, placeholder, label, problem) {
    const field = document.createElement("input");
    field.id = id;
    field.setAttribute("aria-describedby", problem);
    field.inputMode = "numeric";
    field.autocomplete = "off";
    field.size = 5;
    field.placeholder = placeholder;
    field.setAttribute("aria-label", label);
    return field;
  }

  // A criterion's row: its words, its two fields and the place for its problem.
  function criterionRow(row) {
    const name = document.createElement("span");
    name.className = "criterion-name";
    name.id = `${rowId(row)}-name`;
    name.textContent = capitalised(row.help);
    name.title = row.option;
    const fields = ENDS.map((end, at) => {
      const label = document.createElement("label");
      label.append(end, input(fieldId(row, end), String(row.reach[at]), `${capitalised(row.help)}, ${end}`,
        problemId(rowId(row))));
      return label;
    });
    const problem = document.createElement("span");
    problem.className = "field-problem";
    problem.id = problemId(rowId(row));
    const item = document.createElement("div");
    item.className = "criterion";
    item.id = rowId(row);
    item.setAttribute("role", "group");
    item.setAttribute("aria-labelledby", name.id);
    item.append(name, ...fields, problem);
    return item;
  }

  // The form's fields for `table` put into `container`, `check` reading each criterion's text.
  function create(container, table, check) {
    container.replaceChildren(...table.map(criterionRow));
    const byId = (id) => document.getElementById(id);
    const ids = [...table.flatMap((row) => ENDS.map((end) => fieldId(row, end))), ...RANGE.map(({ field }) => field)];
    // Where each row's or field's problem is said, and the fields it marks.
    const places = [
      ...table.map((row) => [rowId(row), ENDS.map((end) => fieldId(row, end))]),
      ...RANGE.map(({ field }) => [field, [field]]),
    ];

    return {
      // The search asked for (see parse), each problem said beside its fields, those marked
      // invalid; without `range`, the seeds' fields are left out, and so are their problems.
      read(range = true) {
        const read = parse((id) => byId(id).value, table, check);
        if (!range) read.problems = read.problems.filter(({ at }) => !RANGE.some(({ field }) => field === at));
        for (const [at, fields] of places) {
          const problem = read.problems.find((p) => p.at === at);
          byId(problemId(at)).textContent = problem ? capitalised(problem.text) : "";
          for (const field of fields) {
            if (problem) byId(field).setAttribute("aria-invalid", "true");
            else byId(field).removeAttribute("aria-invalid");
          }
        }
        return read;
      },
      // What the fields hold, all of them: a search goes on only under the form it started from.
      text: () => ids.map((id) => byId(id).value).join("\n"),
      // Fills the criteria's fields with the criteria `asked`, the others emptied.
      fill(asked) {
        table.forEach((row, index) => {
          const values = asked.find(([at]) => at === index);
          const texts = values ? fieldTexts(row, values[1], values[2]) : ["", ""];
          ENDS.forEach((end, at) => (byId(fieldId(row, end)).value = texts[at]));
        });
      },
    };
  }

  return { parse, fieldTexts, create };
})();
