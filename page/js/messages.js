// The page's messages: notes and problems in a live region, every piece of text from outside set
// as text. A problem can carry a list of details, such as a map file's deviations.
// Uses: nothing else of the page.
"use strict";

const Messages = (() => {
  const DETAILS_SHOWN = 100;

  function create(element) {
    function add(text, className) {
      const paragraph = document.createElement("p");
      paragraph.className = className;
      paragraph.textContent = text;
      element.append(paragraph);
      return paragraph;
    }

    // A list of lines, the first DETAILS_SHOWN of them shown; `whole` names where to see them all.
    function details(summary, lines, whole = "worldtool info") {
      const box = document.createElement("details");
      const heading = document.createElement("summary");
      heading.textContent = summary;
      const list = document.createElement("ul");
      for (const line of lines.slice(0, DETAILS_SHOWN)) {
        const item = document.createElement("li");
        item.textContent = line;
        list.append(item);
      }
      if (lines.length > DETAILS_SHOWN) {
        const item = document.createElement("li");
        item.textContent = `\u2026 and ${lines.length - DETAILS_SHOWN} more (${whole} lists them all)`;
        list.append(item);
      }
      box.append(heading, list);
      element.append(box);
    }

    // note and problem return the paragraph they add, for a note that is taken back later.
    return {
      clear: () => element.replaceChildren(),
      note: (text) => add(text, "note"),
      problem: (text) => add(text, "problem"),
      details,
    };
  }

  return { create };
})();
