// Bytes and text: the page data's byte strings (a character a byte) read back as those bytes,
// bytes shown as UTF-8, outside text cut short and quoted, base64 and gzip decoded; each held to
// bytes made independently here (Buffer, node's zlib).
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const zlib = require("node:zlib");
const { Bytes } = require("./pagescripts").modules("Bytes");

const bytesOf = (typed) => Array.from(typed);

const BYTE_STRINGS = [
  ["empty", ""],
  ["ASCII", "quillonmarsh:stone 4 4 4 \n"],
  ["every byte value", String.fromCharCode(...Array.from({ length: 256 }, (_, b) => b))],
  ["UTF-8 of a name, as bytes", Buffer.from("Grüße ☃", "utf8").toString("latin1")],
  ["NUL and high bytes", "\u0000\u00ff\u0080\u007f"],
];

for (const [what, text] of BYTE_STRINGS) {
  test(`a byte string of ${what} reads back as its bytes`, () => {
    assert.deepEqual(bytesOf(Bytes.fromByteString(text)), bytesOf(Buffer.from(text, "latin1")));
  });
}

const TEXTS = [
  ["well-formed UTF-8", Buffer.from("Grüße ☃ 木", "utf8"), "Grüße ☃ 木"],
  ["a lone continuation byte", Buffer.from([0x61, 0x80, 0x62]), "a\ufffdb"],
  ["a cut sequence at the end", Buffer.from([0x61, 0xe2, 0x98]), "a\ufffd"],
  ["an over-long NUL", Buffer.from([0xc0, 0x80]), "\ufffd\ufffd"],
];

for (const [what, bytes, shown] of TEXTS) {
  test(`bytes of ${what} show as ${JSON.stringify(shown)}`, () => {
    assert.equal(Bytes.toText(new Uint8Array(bytes)), shown);
  });
}

const QUOTES = [
  ["a short name", "world/map", "world/map"],
  ["sixty characters", "m".repeat(60), "m".repeat(60)],
  ["sixty-one characters", "m".repeat(61), `${"m".repeat(60)}…`],
];

for (const [what, text, shortened] of QUOTES) {
  test(`${what} shows as ${shortened.length} characters and is quoted so`, () => {
    assert.equal(Bytes.shortened(text), shortened);
    assert.equal(Bytes.quoted(text), `"${shortened}"`);
  });
}

test("base64 reads back as the bytes it was made from", () => {
  const bytes = Buffer.from(Array.from({ length: 1000 }, (_, i) => (i * 37) % 256));
  assert.deepEqual(bytesOf(Bytes.fromBase64(bytes.toString("base64"))), bytesOf(bytes));
});

const GZIPPED = [
  ["nothing", Buffer.alloc(0)],
  ["a map file", Buffer.from("1 2 3 \n".repeat(50))],
  ["more than one stream chunk", Buffer.from(Array.from({ length: 300000 }, (_, i) => (i * i) % 251))],
];

for (const [what, bytes] of GZIPPED) {
  test(`gzip of ${what} opens to its bytes`, async () => {
    assert.deepEqual(bytesOf(await Bytes.gunzip(new Uint8Array(zlib.gzipSync(bytes)))), bytesOf(bytes));
  });
}

test("bytes that are not gzip are refused, not opened", async () => {
  await assert.rejects(Bytes.gunzip(new Uint8Array(Buffer.from("not gzip"))));
});
