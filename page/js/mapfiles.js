// Map files from outside: dropped anywhere on the page or chosen with the file input, and read
// as bytes. A file far larger than any map is refused before it is read. And what the page says
// of a map file that departs from the format, as worldtool info does.
// Uses: Bytes.
"use strict";

const MapFiles = (() => {
  const places = (count) => `${count} ${count === 1 ? "place" : "places"}`;

  // What is said of the map file `name` with its `deviations` (as the generator reads them):
  // { problems, details }, the sentences and the lines of where (none for a well-formed file).
  function deviationReport(name, deviations) {
    if (deviations.length === 0) return { problems: [], details: [] };
    const unknown = deviations.filter((d) => d.kind === "unknown-id").length;
    const problems = unknown === 0 ? [] : [`${Bytes.quoted(name)} uses ids that the node list lacks, in ${places(unknown)}: ` +
      "those cells show the unknown node."];
    problems.push(`${Bytes.quoted(name)} departs from the map format in ${places(deviations.length)}; ` +
      "it shows as the viewer reads it.");
    const details = deviations.map((d) => `${d.line}${d.token ? `:${d.token}` : ""}: ${d.kind}: ${d.message}`);
    return { problems, details };
  }

  // Why a file of `size` bytes is not read as a map, or null. A file past `limit` (worldtool
  // page's, in the page's data) is no map, and reading it whole, into the page and then the
  // module, would only cost memory.
  function tooLarge(name, size, limit) {
    return size > limit
      ? `${Bytes.quoted(name)} is ${size} bytes, far more than a map file holds: not read (at most ${limit})`
      : null;
  }

  // `open({ name, bytes })` gets each file taken of at most `limit` bytes; `refuse(text)` says
  // why one was not.
  function attach(doc, input, stage, limit, open, refuse) {
    async function take(file) {
      if (!file) return;
      const problem = tooLarge(file.name, file.size, limit);
      if (problem) return refuse(problem);
      try {
        open({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) });
      } catch (error) {
        refuse(`${Bytes.quoted(file.name)} cannot be read: ${error.message}`);
      }
    }

    input.addEventListener("change", () => {
      take(input.files[0]);
      input.value = "";
    });
    const carriesFiles = (event) => event.dataTransfer && [...event.dataTransfer.types].includes("Files");
    doc.addEventListener("dragover", (event) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      stage.classList.add("dropping");
    });
    doc.addEventListener("dragleave", () => stage.classList.remove("dropping"));
    doc.addEventListener("drop", (event) => {
      stage.classList.remove("dropping");
      if (!carriesFiles(event)) return;
      event.preventDefault();
      take(event.dataTransfer.files[0]);
    });
  }

  return { tooLarge, deviationReport, attach };
})();
