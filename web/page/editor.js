// The editor: a plain textarea, with line numbers beside it and the
// diagnostics' places underlined behind its text. Both are drawn for the
// lines in view only, so that a text of a megabyte types as fast as a short
// one; the text is kept unwrapped in a monospaced font, so that a place is
// a line and a column of character cells.
(function (root) {
  "use strict";

  const TAB = 8;  // the textarea's tab-size, as style.css sets it
  const MAX_MARK_BOXES = 400;

  class Editor {
    constructor({ textarea, gutter, marks, onInput, onCaret, onHover }) {
      this.area = textarea;
      this.numbers = gutter.appendChild(document.createElement("div"));
      this.gutter = gutter;
      this.marksLayer = marks;
      this.marks = [];
      this.starts = null;  // the index where each line begins, for the text as it is
      this.frame = 0;
      this.measure();
      textarea.addEventListener("input", () => {
        this.starts = null;
        this.schedule();
        onInput(textarea.value);
      });
      textarea.addEventListener("scroll", () => this.schedule());
      const caret = () => onCaret(textarea.selectionStart);
      textarea.addEventListener("keyup", caret);
      textarea.addEventListener("click", caret);
      textarea.addEventListener("focus", caret);
      textarea.addEventListener("mousemove", (e) => onHover(this.wordAtPoint(e.clientX, e.clientY), e));
      textarea.addEventListener("mouseleave", () => onHover(null));
      new ResizeObserver(() => this.schedule()).observe(textarea);
    }

    // The cell of the font and the padding, as the stylesheet made them.
    measure() {
      const style = getComputedStyle(this.area);
      const probe = document.createElement("span");
      probe.style.cssText = "position:absolute;visibility:hidden;white-space:pre;font:" + style.font;
      probe.textContent = "M".repeat(100);
      document.body.appendChild(probe);
      this.cell = probe.getBoundingClientRect().width / 100;
      probe.remove();
      this.lineHeight = parseFloat(style.lineHeight);
      this.padTop = parseFloat(style.paddingTop);
      this.padLeft = parseFloat(style.paddingLeft);
    }

    get value() { return this.area.value; }

    setValue(text) {
      this.area.value = text;
      this.starts = null;
      this.area.scrollTop = 0;
      this.area.scrollLeft = 0;
      this.area.setSelectionRange(0, 0);
      this.schedule();
    }

    lineStarts() {
      if (!this.starts) {
        const text = this.area.value;
        const starts = [0];
        for (let i = text.indexOf("\n"); i >= 0; i = text.indexOf("\n", i + 1)) starts.push(i + 1);
        this.starts = starts;
      }
      return this.starts;
    }

    // The line (from 0) holding index i.
    lineOf(i) {
      const starts = this.lineStarts();
      let lo = 0, hi = starts.length - 1;
      while (lo < hi) {
        const mid = (lo + hi + 1) >> 1;
        if (starts[mid] <= i) lo = mid; else hi = mid - 1;
      }
      return lo;
    }

    // The character cell of index i on its line, tabs expanded.
    cellOf(line, i) {
      const text = this.area.value;
      let cell = 0;
      for (let k = this.lineStarts()[line]; k < i; ++k) cell = text.charCodeAt(k) === 9 ? cell - (cell % TAB) + TAB : cell + 1;
      return cell;
    }

    // Marks: [{ from, to, severity }], indices into the text as it is.
    setMarks(marks) {
      this.marks = marks;
      this.schedule();
    }

    schedule() {
      if (!this.frame) this.frame = requestAnimationFrame(() => { this.frame = 0; this.draw(); });
    }

    draw() {
      const area = this.area;
      const starts = this.lineStarts();
      const first = Math.max(0, Math.floor((area.scrollTop - this.padTop) / this.lineHeight));
      const last = Math.min(starts.length - 1, Math.ceil((area.scrollTop + area.clientHeight) / this.lineHeight));
      const top = (line) => this.padTop + line * this.lineHeight - area.scrollTop;

      const numbers = [];
      for (let line = first; line <= last; ++line) numbers.push(line + 1);
      this.numbers.textContent = numbers.join("\n");
      this.numbers.style.transform = `translateY(${top(first)}px)`;
      this.gutter.style.width = String(starts.length).length + 2 + "ch";

      const boxes = document.createDocumentFragment();
      let count = 0;
      const text = area.value;
      for (const m of this.marks) {
        if (m.from < 0 || m.from > text.length) continue;
        const to = Math.min(Math.max(m.to, m.from + 1), text.length + 1);
        const l0 = this.lineOf(m.from), l1 = this.lineOf(Math.max(m.from, to - 1));
        for (let line = Math.max(l0, first); line <= Math.min(l1, last) && count < MAX_MARK_BOXES; ++line) {
          const lineEnd = line + 1 < starts.length ? starts[line + 1] - 1 : text.length;
          const a = this.cellOf(line, Math.max(m.from, starts[line]));
          const b = Math.max(a + 1, this.cellOf(line, Math.min(to, lineEnd)));
          const box = document.createElement("div");
          box.className = "mark " + m.severity;
          box.style.top = top(line) + "px";
          box.style.left = this.padLeft + a * this.cell - area.scrollLeft + "px";
          box.style.width = (b - a) * this.cell + "px";
          box.style.height = this.lineHeight + "px";
          boxes.appendChild(box);
          ++count;
        }
      }
      this.marksLayer.replaceChildren(boxes);
    }

    // Selects [from, to) and scrolls it into view.
    reveal(from, to) {
      const area = this.area;
      area.focus();
      area.setSelectionRange(from, Math.max(from, to));
      const line = this.lineOf(from);
      const y = line * this.lineHeight;
      if (y < area.scrollTop || y + this.lineHeight > area.scrollTop + area.clientHeight)
        area.scrollTop = Math.max(0, y - area.clientHeight / 3);
      const x = this.cellOf(line, from) * this.cell;
      if (x < area.scrollLeft || x > area.scrollLeft + area.clientWidth - 4 * this.cell)
        area.scrollLeft = Math.max(0, x - area.clientWidth / 3);
      this.schedule();
    }

    // Puts `edits` ([{ from, to, text }]) in place, last first so that the
    // earlier indices hold, as typing would: the browser's undo takes them
    // back.
    apply(edits) {
      const area = this.area;
      area.focus();
      for (const e of [...edits].sort((x, y) => y.from - x.from)) {
        area.setSelectionRange(e.from, e.to);
        if (!document.execCommand("insertText", false, e.text)) {
          area.setRangeText(e.text, e.from, e.to, "end");
          area.dispatchEvent(new Event("input", { bubbles: true }));
        }
      }
    }

    // The word of letters, digits and underscores at index i, if any.
    wordAt(i) {
      const text = this.area.value;
      const isWord = (k) => k >= 0 && k < text.length && /[A-Za-z0-9_]/.test(text[k]);
      if (!isWord(i)) return null;
      let a = i, b = i;
      while (isWord(a - 1)) --a;
      while (isWord(b)) ++b;
      return { word: text.slice(a, b), from: a, to: b };
    }

    wordAtPoint(clientX, clientY) {
      const area = this.area;
      const box = area.getBoundingClientRect();
      const y = clientY - box.top - area.clientTop - this.padTop + area.scrollTop;
      const x = clientX - box.left - area.clientLeft - this.padLeft + area.scrollLeft;
      const starts = this.lineStarts();
      const line = Math.floor(y / this.lineHeight);
      if (line < 0 || line >= starts.length || x < 0) return null;
      const want = Math.floor(x / this.cell);
      const text = area.value;
      const end = line + 1 < starts.length ? starts[line + 1] - 1 : text.length;
      let cell = 0;
      for (let k = starts[line]; k < end; ++k) {
        const next = text.charCodeAt(k) === 9 ? cell - (cell % TAB) + TAB : cell + 1;
        if (want < next) return this.wordAt(k);
        cell = next;
      }
      return null;
    }
  }

  root.Editor = Editor;
})(window);
