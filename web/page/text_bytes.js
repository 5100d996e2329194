// A configuration's bytes and the page's text. A file that is UTF-8 is
// edited as its characters; one that is not is read byte for byte as
// Latin-1, so that saving it gives back every byte it had. The core counts
// places in bytes, the page in UTF-16 units: byteIndexer maps the one to
// the other.
(function (root) {
  "use strict";

  const UTF8 = "utf-8";
  const LATIN1 = "latin1";

  function decode(bytes) {
    try {
      return { text: new TextDecoder(UTF8, { fatal: true }).decode(bytes), encoding: UTF8 };
    } catch (e) {
      let text = "";
      const chunk = 0x8000;
      for (let i = 0; i < bytes.length; i += chunk)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + chunk));
      return { text, encoding: LATIN1 };
    }
  }

  // The bytes of one UTF-16 unit at i of text (a surrogate pair counts 4 at
  // its first unit, 0 at its second); in Latin-1 a character above U+00FF,
  // which a typist may add, is written as UTF-8.
  function unitBytes(text, i, encoding) {
    const c = text.charCodeAt(i);
    if (c < 0x80) return 1;
    if (encoding === LATIN1 && c < 0x100) return 1;
    if (c < 0x800) return 2;
    if (c >= 0xd800 && c < 0xdc00 && i + 1 < text.length) {
      const d = text.charCodeAt(i + 1);
      if (d >= 0xdc00 && d < 0xe000) return 4;
    }
    if (c >= 0xdc00 && c < 0xe000 && i > 0) {
      const p = text.charCodeAt(i - 1);
      if (p >= 0xd800 && p < 0xdc00) return 0;
    }
    return 3;
  }

  function isLatin1Only(text) {
    return !/[^\u0000-\u00ff]/.test(text);
  }

  function encode(text, encoding) {
    if (encoding !== LATIN1 || !isLatin1Only(text)) {
      if (encoding !== LATIN1) return new TextEncoder().encode(text);
      // Latin-1 with characters beyond it: those as UTF-8.
      const parts = [];
      for (let i = 0; i < text.length; ++i) {
        const c = text.charCodeAt(i);
        if (c < 0x100) parts.push(c);
        else for (const b of new TextEncoder().encode(text[i] + (unitBytes(text, i, encoding) === 4 ? text[++i] : ""))) parts.push(b);
      }
      return Uint8Array.from(parts);
    }
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  // A function from a byte offset of encode(text, encoding) to the index of
  // its UTF-16 unit (an offset inside a character gives the character's).
  function byteIndexer(text, encoding, byteLength) {
    if (byteLength === text.length) return (offset) => offset;
    const index = new Int32Array(byteLength + 1);
    let at = 0;
    for (let i = 0; i < text.length; ++i) {
      const n = unitBytes(text, i, encoding);
      for (let k = 0; k < n; ++k) index[at++] = i;
    }
    index[at] = text.length;
    return (offset) => (offset < 0 ? -1 : index[Math.min(offset, byteLength)]);
  }

  const api = { decode, encode, byteIndexer, UTF8, LATIN1 };
  if (typeof module === "object" && module.exports) module.exports = api;
  else root.TextBytes = api;
})(typeof self !== "undefined" ? self : globalThis);
