// The page: the editor, the worker that reads, and the panes it fills.
// Every edit makes a new version of the text and is posted to the worker
// at once; an answer is shown only while its version is the text's, so a
// result older than the text is never shown (panes waiting for the newest
// answer are marked stale).
(function () {
  "use strict";

  const $ = (id) => document.getElementById(id);

  // Figures for the tests (tests/web/page_test.js) and the curious:
  // milliseconds from an edit to its diagnostics on the page, and from the
  // page's start to the core being ready and to the first diagnostics.
  const timings = { edits: [], ready: null, firstDiagnostics: null };
  window.lumenTimings = timings;

  const state = {
    version: 0,
    name: "untitled.cfg",
    encoding: TextBytes.UTF8,
    editedAt: 0,          // when the edit of the newest version was made
    inputFile: null,      // the input file's bytes for the text as it is, if it converts
    diagnostics: [],
    keywords: null,       // the language's keyword texts, when the core gives them
  };

  const panes = {
    problems: $("problems"), picture: $("picture"), pictureMessages: $("picture-messages"),
    inputFile: $("input-file"), record: $("record"),
  };
  const stale = [panes.problems, panes.picture, panes.inputFile, panes.record];

  const worker = new Worker(URL.createObjectURL(new Blob(["(" + lumenWorkerMain.toString() + ")();"], { type: "text/javascript" })));

  const editor = new Editor({
    textarea: $("text"), gutter: $("gutter"), marks: $("marks"),
    onInput: () => post(),
    onCaret: (i) => showKeyword(editor.wordAt(i) || editor.wordAt(i - 1)),
    onHover: hover,
  });

  function post() {
    const id = ++state.version;
    state.editedAt = performance.now();
    for (const p of stale) p.classList.add("stale");
    editor.setMarks([]);
    state.inputFile = null;
    $("download-input").disabled = true;
    worker.postMessage({ id, text: editor.value, encoding: state.encoding, name: state.name });
  }

  function open(name, text, encoding) {
    state.name = name;
    state.encoding = encoding;
    $("file-name").textContent = name + (encoding === TextBytes.LATIN1 ? " (not UTF-8: read as Latin-1, saved byte for byte)" : "");
    editor.setValue(text);
    post();
  }

  worker.onmessage = (e) => {
    const a = e.data;
    if (a.kind === "ready") {
      timings.ready = performance.now();
      $("status").textContent = a.failed ? "The reading core did not load: " + a.failed : `Reading core ${a.version} ready`;
      if (a.failed) $("announce").textContent = $("status").textContent;
      state.keywords = a.keywords || null;
      document.body.dataset.keywords = state.keywords ? "yes" : "no";
      return;
    }
    if (a.id !== state.version) return;  // for an older text
    if (a.failed) {
      $("status").textContent = `The ${a.kind} reading failed: ${a.failed}`;
      return;
    }
    switch (a.kind) {
      case "check": {
        state.diagnostics = a.diagnostics;
        Results.showProblems(panes.problems, a.diagnostics, { onSelect: select, onFix: fix });
        editor.setMarks(a.diagnostics.filter((d) => d.begin.index >= 0)
          .map((d) => ({ from: d.begin.index, to: d.end.index, severity: d.severity })));
        const count = Results.counts(a.diagnostics);
        $("problem-count").textContent = "(" + count + ")";
        // Announced when it changes, not at every keystroke.
        if ($("announce").textContent !== count) $("announce").textContent = count;
        const ms = performance.now() - state.editedAt;
        timings.edits.push({ version: a.id, ms, coreMs: a.ms, bytes: editor.value.length });
        if (timings.firstDiagnostics === null) timings.firstDiagnostics = performance.now();
        $("status").textContent = `Checked in ${ms.toFixed(0)} ms`;
        panes.problems.classList.remove("stale");
        break;
      }
      case "picture":
        Results.showPicture(panes.picture, panes.pictureMessages, a);
        panes.picture.classList.remove("stale");
        break;
      case "convert":
        Results.showInputFile(panes.inputFile, a);
        state.inputFile = a.status === 0 ? a.inputFile : null;
        $("download-input").disabled = state.inputFile === null;
        panes.inputFile.classList.remove("stale");
        break;
      case "effective":
        Results.showRecord(panes.record, a, (line, column) => select({ begin: placeAt(line, column), end: placeAt(line, column) }));
        panes.record.classList.remove("stale");
        break;
    }
  };

  // An index for a line and a byte column, counted from 1 (the effective
  // record's places): columns are bytes, so the line's text is encoded.
  function placeAt(line, column) {
    const starts = editor.lineStarts();
    const start = starts[Math.min(line, starts.length) - 1] || 0;
    const text = editor.value;
    const end = text.indexOf("\n", start) < 0 ? text.length : text.indexOf("\n", start);
    const lineText = text.slice(start, end);
    const index = TextBytes.byteIndexer(lineText, state.encoding, TextBytes.encode(lineText, state.encoding).length);
    return { index: start + index(column - 1) };
  }

  function select(d) {
    editor.reveal(d.begin.index, Math.max(d.begin.index, d.end.index));
  }

  function fix(edits) {
    editor.apply(edits);
  }

  // The language's text for a keyword, on hover and for the word at the caret.
  const tooltip = $("tooltip");
  function keywordText(w) {
    return w && state.keywords ? state.keywords[w.word] || null : null;
  }
  function hover(w, e) {
    const text = keywordText(w);
    if (!text) { tooltip.hidden = true; return; }
    tooltip.textContent = text;
    tooltip.style.left = e.clientX + 12 + "px";
    tooltip.style.top = e.clientY + 16 + "px";
    tooltip.hidden = false;
  }
  function showKeyword(w) {
    const text = keywordText(w);
    $("keyword-help").textContent = text ? `${w.word}: ${text}` : "";
  }

  // Files: the bundled examples, a file opened or dropped, the text saved,
  // the input file downloaded.
  const menu = $("examples");
  for (const ex of LUMEN_EXAMPLES) menu.append(new Option(ex.name, ex.name));
  menu.addEventListener("change", () => {
    const ex = LUMEN_EXAMPLES.find((x) => x.name === menu.value);
    if (ex) open(ex.name, ex.text, TextBytes.UTF8);
  });

  async function openFile(file) {
    const { text, encoding } = TextBytes.decode(new Uint8Array(await file.arrayBuffer()));
    menu.value = "";
    open(file.name, text, encoding);
  }
  $("open").addEventListener("click", () => $("open-file").click());
  $("open-file").addEventListener("change", (e) => { if (e.target.files[0]) openFile(e.target.files[0]); e.target.value = ""; });
  const hint = $("drop-hint");
  document.addEventListener("dragover", (e) => { e.preventDefault(); hint.hidden = false; });
  document.addEventListener("dragleave", (e) => { if (!e.relatedTarget) hint.hidden = true; });
  document.addEventListener("drop", (e) => {
    e.preventDefault();
    hint.hidden = true;
    if (e.dataTransfer.files[0]) openFile(e.dataTransfer.files[0]);
  });

  function download(name, bytes, type) {
    const a = document.createElement("a");
    a.href = URL.createObjectURL(new Blob([bytes], { type }));
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 0);
  }
  const inputName = () => state.name.replace(/\.[^.]*$/, "") + ".inp";
  $("save").addEventListener("click", () => download(state.name, TextBytes.encode(editor.value, state.encoding), "text/plain"));
  $("download-input").addEventListener("click", () => { if (state.inputFile) download(inputName(), state.inputFile, "text/plain"); });

  // The first example, or the one the address names (#example=NAME).
  const asked = decodeURIComponent((location.hash.match(/example=([^&]+)/) || [])[1] || "");
  const first = LUMEN_EXAMPLES.find((x) => x.name === asked) || LUMEN_EXAMPLES.find((x) => x.name === "typical.cfg") || LUMEN_EXAMPLES[0];
  if (first) {
    menu.value = first.name;
    open(first.name, first.text, TextBytes.UTF8);
  }
})();
