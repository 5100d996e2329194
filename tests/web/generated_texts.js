// Configuration texts made from others by random edits, the same ones on
// every run: deleted and repeated spans, words and bytes of the language
// and of no language put in, lines swapped, CR LF, NUL and bytes that are
// not UTF-8, and now and then a long repetition.
"use strict";

// A small generator with a fixed seed (mulberry32): no run differs.
function random(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const PIECES = [
  "nphotons", "seed", "seg_file", "freq", "start_time", "gate_width", "ngates", "dx", "dy", "dz",
  "nxvox", "nyvox", "nzvox", "img_x", "tissue", "source", "detector", "set_flag", "mirror", "gen_twopt",
  "mus", "mua", "g", "n", "pos", "dir", "rad", "na", "{", "}", "[", "]", ",", ";", "\"", "\"head.bin\"",
  "0", "1", "-1", "1e6", "1e999", "-0", "0.5", "2147483648", "99999999999999999999", "1.5e-310", "nan",
  "100MHz", "0.1ns", "mirorr", "tisue", "\n", "\r\n", "\r", "\t", " ", "\0", "\xff", "\xc3\xa9", "\xe2\x82",
];

function mutations(corpus, count, seed = 0x5eed) {
  const next = random(seed);
  const pick = (n) => Math.floor(next() * n);
  const bytesOf = (s) => Buffer.from(s, "latin1");
  const out = [];
  for (let i = 0; i < count; ++i) {
    let text = Buffer.from(corpus[pick(corpus.length)]);
    const edits = 1 + pick(6);
    for (let e = 0; e < edits; ++e) {
      const at = pick(text.length + 1);
      const span = pick(Math.min(40, text.length - at) + 1);
      switch (pick(6)) {
        case 0: text = Buffer.concat([text.subarray(0, at), text.subarray(at + span)]); break;
        case 1: text = Buffer.concat([text.subarray(0, at + span), text.subarray(at, at + span), text.subarray(at + span)]); break;
        case 2: case 3: {
          const piece = PIECES[pick(PIECES.length)];
          const gap = pick(3) === 0 ? "" : " ";
          text = Buffer.concat([text.subarray(0, at), bytesOf(gap + piece + gap), text.subarray(at)]);
          break;
        }
        case 4: {
          const lines = text.toString("latin1").split("\n");
          const a = pick(lines.length), b = pick(lines.length);
          [lines[a], lines[b]] = [lines[b], lines[a]];
          text = bytesOf(lines.join("\n"));
          break;
        }
        default: text = Buffer.concat([text.subarray(0, at), Buffer.from([pick(256)]), text.subarray(at)]);
      }
    }
    // One in fifty repeated to some hundred kilobytes.
    if (pick(50) === 0) text = Buffer.concat(Array(200 + pick(200)).fill(text));
    out.push(text);
  }
  return out;
}

module.exports = { mutations, random };
