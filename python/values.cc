/*
 * Flattens the core's diagnostics into plain Python lists, dicts and tuples. Each diagnostic
 * becomes one new dict, its positions passing through place and its messages through readable. All
 * of it creates Python objects, so the caller must hold the GIL.
 */
#include "python/values.h"

#include <string_view>

#include "python/text_arg.h"

namespace py = pybind11;

namespace lumenprep_python {

const char *severity_name(lumen::Severity s) {
  switch (s) {
    case lumen::Severity::error: return "error";
    case lumen::Severity::warning: return "warning";
    case lumen::Severity::note: return "note";
  }
  return "error";
}

namespace {

// Line 0 is the file as a whole: no line, column or offset.
py::tuple place(const lumen::Place &p) {
  if (p.line == 0) return py::make_tuple(py::none(), py::none(), py::none());
  return py::make_tuple(p.line, p.column, p.offset);
}

}  // namespace

py::list diagnostic_values(const std::vector<lumen::Diagnostic> &diagnostics) {
  py::list out;
  for (const lumen::Diagnostic &d : diagnostics) {
    py::list fixes, related;
    // Surrogates keep a fix's odd bytes recoverable: 0xFF becomes U+DCFF, where readable would
    // give U+FFFD.
    for (const lumen::Edit &e : d.fixes) fixes.append(py::make_tuple(place(e.begin), place(e.end), decoded(e.text)));
    for (const lumen::Related &r : d.related)
      related.append(py::make_tuple(place(r.begin), place(r.end), readable(r.message)));
    py::dict v;
    v["file"] = readable(d.file);
    v["begin"] = place(d.begin);
    v["end"] = place(d.end);
    // Both branches are made py::object because the conditional needs one type; an end_column of 0
    // or less gives None.
    v["end_column"] = d.end_column > 0 ? py::object(py::int_(d.end_column)) : py::object(py::none());
    v["severity"] = severity_name(d.severity);
    v["code"] = readable(d.code);
    v["message"] = readable(d.message);
    v["hint"] = readable(d.hint);
    v["fixes"] = fixes;
    v["related"] = related;
    v["rests_on_errors"] = d.rests_on_errors;
    out.append(v);
  }
  return out;
}

}  // namespace lumenprep_python
