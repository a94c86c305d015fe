// Map files from outside: dropped anywhere on the page or chosen with the file input, and read
// as bytes. A file far larger than any map is refused before it is read.
"use strict";

const MapFiles = (() => {
  // A map of 2,500 ids of 3 digits is 10,050 bytes; a file past this is no map, and reading it
  // whole (into the page, then the module) would only cost memory.
  const MAX_BYTES = 16 * 1024 * 1024;

  function tooLarge(name, size) {
    return size > MAX_BYTES
      ? `${Bytes.quoted(name)} is ${size} bytes, far more than a map file holds: not read (at most ${MAX_BYTES})`
      : null;
  }

  // `open({ name, bytes })` gets each file taken; `refuse(text)` says why one was not.
  function attach(doc, input, stage, open, refuse) {
    async function take(file) {
      if (!file) return;
      const problem = tooLarge(file.name, file.size);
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

  return { tooLarge, attach };
})();
