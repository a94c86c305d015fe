// Seeds typed as worldtool generate takes them: a whole number in decimal, a minus sign allowed,
// from -2147483648 to 2147483647. Anything else is refused with the reason, never read as a seed.
// Uses: Bytes.
"use strict";

const SeedText = (() => {
  const MIN = -2147483648;
  const MAX = 2147483647;
  const DIGITS = /^-?[0-9]+$/;

  // { seed } for a seed, { problem } for anything else.
  function parse(text) {
    const value = DIGITS.test(text) ? Number(text) : NaN;
    if (!(value >= MIN && value <= MAX))
      return { problem: `a seed is a whole number from ${MIN} to ${MAX}, not ${Bytes.quoted(text)}` };
    return { seed: value === 0 ? 0 : value }; // "-0" is seed 0
  }

  return { parse };
})();
