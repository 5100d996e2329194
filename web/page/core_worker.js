// The worker that reads: the page posts each version of the text, the
// worker answers with its diagnostics first, then the picture, the input
// file and the effective record. Only the newest text is read: between two
// readings the worker looks for a newer one and, if there is one, leaves the
// older text unfinished. Runs inside the worker bundle, after the module's
// loader (createLumenCore), core_api.js and text_bytes.js.
(function () {
  "use strict";

  let core = null;
  let newest = null;   // the request last posted by the page
  let working = null;  // { request, bytes, indexer, step }
  const steps = ["check", "picture", "convert", "effective"];

  // A turn of the event loop between readings, without a timer's delay, so
  // that a newer text posted meanwhile is seen.
  const turn = new MessageChannel();
  turn.port1.onmessage = step;
  const next = () => turn.port2.postMessage(null);

  const utf8 = new TextDecoder("utf-8");
  const asText = (bytes) => utf8.decode(bytes);

  function place(p, indexer) {
    return { line: p.line, column: p.column, index: p.offset < 0 ? -1 : indexer(p.offset) };
  }

  function diagnosticsOf(answer, indexer) {
    return answer.diagnostics.map((d) => ({
      severity: d.severity, code: d.code, message: d.message, hint: d.hint,
      begin: place(d.begin, indexer), end: place(d.end, indexer),
      fixes: d.fixes.map((f) => ({ from: indexer(f.begin.offset), to: indexer(f.end.offset), text: f.text })),
      related: d.related.map((r) => ({ message: r.message, begin: place(r.begin, indexer), end: place(r.end, indexer) })),
    }));
  }

  function read(kind, w) {
    const { request, bytes } = w;
    const started = performance.now();
    const took = () => performance.now() - started;
    switch (kind) {
      case "check": {
        const answer = core.check(bytes, request.name);
        w.indexer = w.indexer || TextBytes.byteIndexer(request.text, request.encoding, bytes.length);
        return { kind, status: answer.status, hasError: answer.has_error, converts: answer.converts,
                 diagnostics: diagnosticsOf(answer, w.indexer), ms: took() };
      }
      case "picture": {
        const r = core.picture(bytes);
        return { kind, status: r.status, svg: asText(r.svg), messages: asText(r.messages), ms: took() };
      }
      case "convert": {
        const r = core.convert(bytes);
        return { kind, status: r.status, inputFile: r.inputFile, out: asText(r.out), err: asText(r.err), ms: took() };
      }
      case "effective": {
        const r = core.effective(bytes, request.name);
        return { kind, status: r.status, document: asText(r.document), ms: took() };
      }
    }
    throw new Error("no reading " + kind);
  }

  function step() {
    if (newest && (!working || working.request !== newest)) {
      const request = newest;
      working = { request, bytes: TextBytes.encode(request.text, request.encoding), indexer: null, step: 0 };
    }
    if (!working || working.step >= steps.length) return;
    const w = working;
    const kind = steps[w.step++];
    let answer;
    try {
      answer = read(kind, w);
    } catch (e) {
      answer = { kind, failed: String(e && e.message || e) };
    }
    answer.id = w.request.id;
    const transfer = answer.inputFile ? [answer.inputFile.buffer] : [];
    self.postMessage(answer, transfer);
    next();
  }

  self.onmessage = (e) => {
    newest = e.data;
    if (core) next();
  };

  const loading = performance.now();
  createLumenCore({ print() {}, printErr() {} }).then((module) => {
    core = LumenCoreApi.wrap(module);
    self.postMessage({ kind: "ready", version: core.version(), keywords: core.keywords(), ms: performance.now() - loading });
    if (newest) next();
  }, (e) => self.postMessage({ kind: "ready", failed: String(e && e.message || e) }));
})();
