// A search's funnel, in the words of worldtool find --funnel: for each criterion, in the order the
// search decides them, how many seeds reached it and how many it let through.
// Uses: nothing else of the page.
"use strict";

const Funnel = (() => {
  const counted = (count, one, many) => `${count} ${count === 1 ? one : many}`;

  // find's lines for the funnel `counts` (the seeds searched, then how many met each criterion)
  // of criteria whose options, each alone, are `options` (in the order the search decides them).
  function lines(counts, options) {
    const seeds = counted(counts[0], "seed", "seeds");
    if (options.length === 0) return [`Funnel of the ${seeds} searched: no criteria, every seed a match`];
    return [`Funnel of the ${seeds} searched, in the order the search decides the criteria:`,
      ...options.map((option, k) => `${option}: ${counted(counts[k], "seed", "seeds")} reached it, ${counts[k + 1]} let through`)];
  }

  // The funnel shown in `title` (its first line) and `list` (a line a criterion).
  function create(title, list) {
    return {
      show(counts, options) {
        const [first, ...rest] = lines(counts, options);
        title.textContent = first;
        list.replaceChildren(...rest.map((line) => {
          const item = document.createElement("li");
          item.textContent = line;
          return item;
        }));
        title.hidden = false;
      },
      clear() {
        title.textContent = "";
        title.hidden = true;
        list.replaceChildren();
      },
    };
  }

  return { create };
})();
