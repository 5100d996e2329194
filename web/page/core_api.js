// The reading core's C interface (web/bindings.cc) as JavaScript calls:
// bytes in, the answers out as bytes and values. The page's worker and the
// tests under node use it alike.
(function (root) {
  "use strict";

  // The parts of an answer, in the order of web/bindings.cc's Part.
  const Part = {
    diagnostics: 0, text: 1, json: 2, effective: 3, inputFile: 4, out: 5, err: 6, svg: 7, messages: 8,
  };
  const TEXT_FORM = 1;
  const JSON_FORM = 2;

  function wrap(module) {
    const buffer = module.cwrap("lumen_text_buffer", "number", ["number"]);
    const check = module.cwrap("lumen_check", "number", ["number", "string", "number"]);
    const effective = module.cwrap("lumen_effective", "number", ["number", "string"]);
    const convert = module.cwrap("lumen_convert", "number", ["number"]);
    const picture = module.cwrap("lumen_picture", "number", ["number"]);
    const part = module.cwrap("lumen_part", "number", ["number"]);
    const partSize = module.cwrap("lumen_part_size", "number", ["number"]);
    const version = module.cwrap("lumen_version", "string", []);
    const utf8 = new TextDecoder("utf-8");

    // The module's memory may have grown since the last look: HEAPU8 is
    // read afresh for every access.
    function put(bytes) {
      const at = buffer(bytes.length);
      module.HEAPU8.set(bytes, at);
      return bytes.length;
    }
    // A copy, as the next reading overwrites the module's own.
    function bytesOf(p) {
      const at = part(p);
      return module.HEAPU8.slice(at, at + partSize(p));
    }
    function textOf(p) {
      const at = part(p);
      return utf8.decode(module.HEAPU8.subarray(at, at + partSize(p)));
    }

    // The language's keyword texts, { word: text }, once the module has
    // them (a binding lumen_keywords giving that object as JSON); else null.
    const keywordsPart = typeof module._lumen_keywords === "function" ? module.cwrap("lumen_keywords", "string", []) : null;

    return {
      version,
      keywords() {
        return keywordsPart ? JSON.parse(keywordsPart()) : null;
      },
      // lumencheck: diagnostics as values; with forms, its printed lines
      // as bytes too.
      check(bytes, name, forms = {}) {
        const size = put(bytes);
        const status = check(size, name, (forms.text ? TEXT_FORM : 0) | (forms.json ? JSON_FORM : 0));
        const answer = JSON.parse(textOf(Part.diagnostics));
        answer.status = status;
        if (forms.text) answer.text = bytesOf(Part.text);
        if (forms.json) answer.json = bytesOf(Part.json);
        return answer;
      },
      // lumencheck --effective: the document's bytes (empty when the text
      // does not convert) and the diagnostics.
      effective(bytes, name) {
        const status = effective(put(bytes), name);
        const answer = JSON.parse(textOf(Part.diagnostics));
        answer.status = status;
        answer.document = bytesOf(Part.effective);
        return answer;
      },
      // lumenprep: the input file and what it prints, as bytes.
      convert(bytes) {
        const status = convert(put(bytes));
        return { status, inputFile: bytesOf(Part.inputFile), out: bytesOf(Part.out), err: bytesOf(Part.err) };
      },
      // lumenview: the picture and its messages, as bytes.
      picture(bytes) {
        const status = picture(put(bytes));
        return { status, svg: bytesOf(Part.svg), messages: bytesOf(Part.messages) };
      },
    };
  }

  const api = { wrap };
  if (typeof module === "object" && module.exports) module.exports = api;
  else root.LumenCoreApi = api;
})(typeof self !== "undefined" ? self : globalThis);
