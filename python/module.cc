// lumenprep._core: the reading core's calls for Python.  Each call reads
// with the GIL released (the core takes its own lock), so that other Python
// threads run meanwhile; the Python layer (lumenprep/) gives the answers
// their classes and raises the errors.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <utility>
#include <vector>

#include "core/lumen.h"
#include "python/text_arg.h"
#include "python/values.h"

namespace py = pybind11;
using lumenprep_python::decoded;
using lumenprep_python::diagnostic_values;
using lumenprep_python::TextArg;

namespace {

// (diagnostics, has_error, converts, status)
py::tuple check(py::handle text, const std::string &name, bool warnings_are_errors, std::vector<std::string> ignored) {
  const TextArg arg(text);
  lumen::CheckOptions options;
  options.warnings_are_errors = warnings_are_errors;
  options.ignored = std::move(ignored);
  lumen::CheckResult r;
  {
    py::gil_scoped_release unlocked;
    r = lumen::check(arg.bytes(), name, options);
  }
  return py::make_tuple(diagnostic_values(r.diagnostics), r.has_error, r.converts, r.status);
}

// "error", "warning" or "note" for a diagnostic code, None for no code.
py::object code_severity(const std::string &code) {
  lumen::Severity severity;
  if (!lumen::code_severity(code, severity)) return py::none();
  return py::str(lumenprep_python::severity_name(severity));
}

// (status, input file, standard output, standard error, the report the run
// ends with); the three texts are left empty after a conversion unless
// `messages` asks for them: a large file's notices cost as much to decode as
// to read.
py::tuple convert(py::handle text, bool messages) {
  const TextArg arg(text);
  lumen::ConvertResult r;
  {
    py::gil_scoped_release unlocked;
    r = lumen::convert(arg.bytes());
  }
  if (!messages && r.ok()) return py::make_tuple(r.status, arg.result(r.input_file), py::str(), py::str(), py::str());
  return py::make_tuple(r.status, arg.result(r.input_file), decoded(r.out), decoded(r.err), decoded(r.error()));
}

// (converts, the JSON document or "", its diagnostics)
py::tuple effective(py::handle text, const std::string &name) {
  const TextArg arg(text);
  lumen::EffectiveResult r;
  {
    py::gil_scoped_release unlocked;
    r = lumen::effective(arg.bytes(), name);
  }
  return py::make_tuple(r.converts, decoded(r.json), diagnostic_values(r.diagnostics.diagnostics));
}

// (status, picture, messages)
py::tuple picture(py::handle text) {
  const TextArg arg(text);
  lumen::PictureResult r;
  {
    py::gil_scoped_release unlocked;
    r = lumen::picture(arg.bytes());
  }
  return py::make_tuple(r.status, arg.result(r.svg), decoded(r.messages));
}

// The unit vector a block makes of [x y z]; ValueError where none does.
py::tuple unit_direction(double x, double y, double z) {
  const double dir[3] = {x, y, z};
  double unit[3];
  bool taken;
  {
    py::gil_scoped_release unlocked;
    taken = lumen::unit_direction(dir, unit);
  }
  if (!taken) throw py::value_error("no block takes a direction that is not finite");
  return py::make_tuple(unit[0], unit[1], unit[2]);
}

}  // namespace

PYBIND11_MODULE(_core, m) {
  m.doc() = "The reading core of lumenprep; the package lumenprep is its interface.";
  m.def("check", &check, py::arg("text"), py::arg("name"), py::arg("warnings_are_errors"), py::arg("ignored"));
  m.def("code_severity", &code_severity, py::arg("code"));
  m.def("convert", &convert, py::arg("text"), py::arg("messages") = true);
  m.def("effective", &effective, py::arg("text"), py::arg("name"));
  m.def("picture", &picture, py::arg("text"));
  m.def("defaults", [] {
    std::string document;
    {
      py::gil_scoped_release unlocked;
      document = lumen::defaults();
    }
    return decoded(document);
  });
  m.def("unit_direction", &unit_direction, py::arg("x"), py::arg("y"), py::arg("z"));
  m.def("version", [] { return std::string(lumen::version()); });
  m.attr("TEXT_NAME") = lumen::kTextName;
}
