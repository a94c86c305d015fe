// Bytes and text. The page's data carries bytes as strings of one character per byte (names and
// maps need not be UTF-8) and the generator as base64 of its gzip-compressed bytes; names are
// shown decoded as UTF-8.
// Uses: nothing else of the page.
"use strict";

const Bytes = (() => {
  const utf8 = new TextDecoder("utf-8");
  const QUOTE_LIMIT = 60; // characters of outside text repeated in a message or a title

  const ASCII = /^[\x00-\x7f]*$/;
  const ascii = new TextEncoder(); // ASCII is its own UTF-8

  function fromByteString(text) {
    if (ASCII.test(text)) return ascii.encode(text); // natively, several times as fast
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  // The browser's own decoder where it has one: several times as fast.
  function fromBase64(text) {
    return Uint8Array.fromBase64 ? Uint8Array.fromBase64(text) : fromByteString(atob(text));
  }

  // The bytes that gzip-compressed `bytes` hold, by the browser's own decompression, its output
  // read straight from the stream: wrapped in a Response, or a Blob's stream, it took several times
  // as long.
  async function gunzip(bytes) {
    const stream = new DecompressionStream("gzip");
    const writer = stream.writable.getWriter();
    // Read while written: the stream takes the input only as its output is read. A failure of the
    // input is the output's too, and is thrown from the reading.
    const written = Promise.all([writer.write(bytes), writer.close()]);
    written.catch(() => {});
    const reader = stream.readable.getReader();
    const parts = [];
    for (let read = await reader.read(); !read.done; read = await reader.read()) parts.push(read.value);
    await written;
    const whole = new Uint8Array(parts.reduce((size, part) => size + part.length, 0));
    let at = 0;
    for (const part of parts) {
      whole.set(part, at);
      at += part.length;
    }
    return whole;
  }

  // Invalid sequences show as the replacement character, never as anything else.
  function toText(bytes) {
    return utf8.decode(bytes);
  }

  // Text from outside as a title or a list shows it: cut short when long.
  const shortened = (text) => (text.length > QUOTE_LIMIT ? `${text.slice(0, QUOTE_LIMIT)}\u2026` : text);

  // Text from outside as a message quotes it: in quotation marks, cut short when long.
  const quoted = (text) => `"${shortened(text)}"`;

  return { fromByteString, fromBase64, gunzip, toText, shortened, quoted };
})();
