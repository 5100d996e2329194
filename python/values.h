// The reading core's answers as plain Python values, which the Python layer
// (lumenprep/_diagnostic.py) turns into its classes.
#pragma once

#include <pybind11/pybind11.h>

#include <vector>

#include "core/lumen.h"

namespace lumenprep_python {

// One dict per diagnostic, keyed by the field names of
// lumenprep.Diagnostic; places as (line, column, offset) with None for the
// file as a whole.  The texts as lumencheck's JSON form has them (bytes
// that are not UTF-8 as U+FFFD), but a fix's text exact.
pybind11::list diagnostic_values(const std::vector<lumen::Diagnostic> &diagnostics);

// "error", "warning" or "note".
const char *severity_name(lumen::Severity severity);

}  // namespace lumenprep_python
