// What the page shows of a reading: the problems, the picture, the input
// file and the effective record. Each function fills its pane from one
// answer of the worker and builds elements, never markup from text, so
// that nothing in a configuration becomes part of the page.
(function (root) {
  "use strict";

  const MAX_PROBLEMS = 1000;  // more are counted, not listed

  function element(tag, className, text) {
    const e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function where(d) {
    return d.begin.line > 0 ? `line ${d.begin.line}, column ${d.begin.column}` : "the file";
  }

  // One list item per diagnostic: its place, severity, code and message in
  // its text, its hint under it, and a button for each quick fix.
  function showProblems(list, diagnostics, { onSelect, onFix }) {
    const items = document.createDocumentFragment();
    for (const d of diagnostics.slice(0, MAX_PROBLEMS)) {
      const li = element("li", "problem " + d.severity);
      li.tabIndex = 0;
      const head = element("div", "problem-head");
      head.append(element("span", "where", where(d)), " ", element("span", "severity", d.severity), " ",
                  element("code", "code", d.code));
      li.append(head, element("div", "message", d.message));
      if (d.hint) li.append(element("div", "hint", "hint: " + d.hint));
      for (const r of d.related)
        if (r.begin.line > 0) li.append(element("div", "related", `line ${r.begin.line}: ${r.message}`));
      // Each of the diagnostic's fixes is one edit, and one button.
      for (const fix of d.fixes) {
        const button = element("button", "fix", "Quick fix: " + describeFix(fix));
        button.type = "button";
        button.addEventListener("click", (e) => { e.stopPropagation(); onFix([fix], d); });
        li.append(button);
      }
      if (d.begin.index >= 0) {
        const go = () => onSelect(d);
        li.addEventListener("click", go);
        li.addEventListener("keydown", (e) => { if (e.key === "Enter" && e.target === li) { e.preventDefault(); go(); } });
      }
      items.append(li);
    }
    if (diagnostics.length > MAX_PROBLEMS)
      items.append(element("li", "problem more", `and ${diagnostics.length - MAX_PROBLEMS} more`));
    list.replaceChildren(items);
  }

  function describeFix(e) {
    if (e.from === e.to) return `insert “${e.text}”`;
    if (!e.text) return "delete";
    return `write “${e.text}”`;
  }

  function counts(diagnostics) {
    const n = { error: 0, warning: 0, note: 0 };
    for (const d of diagnostics) ++n[d.severity];
    const part = (k, word) => (n[k] ? `${n[k]} ${word}${n[k] > 1 ? "s" : ""}` : "");
    return [part("error", "error"), part("warning", "warning"), part("note", "note")].filter(Boolean).join(", ") || "no problems";
  }

  // The picture as an image of its own: its text cannot act on the page.
  let pictureUrl = null;
  function showPicture(pane, messagesPane, answer) {
    if (pictureUrl) URL.revokeObjectURL(pictureUrl);
    pictureUrl = null;
    if (answer.status === 0 && answer.svg) {
      pictureUrl = URL.createObjectURL(new Blob([answer.svg], { type: "image/svg+xml" }));
      const img = element("img");
      img.src = pictureUrl;
      img.alt = "The geometry in three views: the image volume, the sources and the detectors";
      pane.replaceChildren(img);
    } else {
      pane.replaceChildren(element("p", "empty", "No picture: the configuration does not read without error."));
    }
    messagesPane.textContent = answer.messages;
  }

  function showInputFile(pane, answer) {
    pane.classList.toggle("failed", answer.status !== 0);
    if (answer.status === 0) pane.textContent = new TextDecoder("utf-8").decode(answer.inputFile);
    else pane.textContent = "lumenprep writes no input file:\n" + (answer.err || answer.out);
  }

  // The effective record as a table: each value, and where it came from (a
  // statement's place is a button that shows it in the text).
  function showRecord(pane, answer, onPlace) {
    if (!answer.document) {
      pane.replaceChildren(element("p", "empty", "No record: the configuration does not convert."));
      return;
    }
    const doc = JSON.parse(answer.document);
    const table = element("table");
    const head = element("tr");
    head.append(element("th", "", "Value"), element("th", "", "Is"), element("th", "", "From"));
    const thead = element("thead");
    thead.append(head);
    table.append(thead);
    const body = element("tbody");
    table.append(body);

    const origin = (v) => {
      const cell = element("td", "from " + v.from);
      if (v.from === "file") {
        const b = element("button", "place", `line ${v.line}, column ${v.column}`);
        b.type = "button";
        b.addEventListener("click", () => onPlace(v.line, v.column));
        cell.append(b);
      } else {
        cell.textContent = v.from === "derived" ? `derived: ${v.rule}` : v.from;
      }
      return cell;
    };
    const shown = (value) => (Array.isArray(value) ? `[${value.join(" ")}]` : String(value));
    const row = (name, v, className) => {
      const tr = element("tr", className);
      tr.append(element("th", "", name), element("td", "value", shown(v.value)), origin(v));
      body.append(tr);
    };
    for (const [name, v] of Object.entries(doc.record)) {
      if (Array.isArray(v)) {
        v.forEach((entry, i) => {
          const tr = element("tr", "group");
          const th = element("th", "", `${name.replace(/s$/, "")} ${i + 1}`);
          th.colSpan = 2;
          tr.append(th, origin(entry));
          body.append(tr);
          for (const [key, p] of Object.entries(entry))
            if (p && typeof p === "object" && "value" in p) row(key, p, "member");
        });
      } else if (v && typeof v === "object" && "value" in v) {
        row(name, v, "");
      }
    }
    pane.replaceChildren(table);
  }

  root.Results = { showProblems, counts, showPicture, showInputFile, showRecord };
})(window);
