// The bar of tools on a small window, where the style folds it: More opens and closes the tools
// past the seed and the view's buttons. The style decides whether the bar is folded; this only
// says whether it is open.
// Uses: nothing else of the page.
"use strict";

const Toolbar = (() => {
  // `bar` is the bar, `toggle` its More button.
  function attach(bar, toggle) {
    toggle.addEventListener("click", () => {
      const open = !bar.classList.contains("open");
      bar.classList.toggle("open", open);
      toggle.setAttribute("aria-expanded", String(open));
    });
  }

  return { attach };
})();
