// Saving what the page made (a picture, a search's matches) as a file the browser downloads.
// Uses: nothing else of the page.
"use strict";

const SaveFile = (() => {
  const KEEP_ADDRESS = 60000; // ms: long enough for any browser to have taken the file

  function save(blob, name) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), KEEP_ADDRESS);
  }

  return { save };
})();
