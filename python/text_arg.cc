/*
 * Borrows the bytes of a Python str or bytes, and makes Python objects of text on the way back.
 * The constructor pairs the view with a reference to the object that owns its memory, copying only
 * when a str has no plain UTF-8 form. Both decoders share one helper and differ in the error
 * handler.
 */
#include "python/text_arg.h"

namespace py = pybind11;

namespace lumenprep_python {

TextArg::TextArg(py::handle text) {
  if (PyBytes_Check(text.ptr())) {
    keep_ = py::reinterpret_borrow<py::object>(text);
    bytes_ = std::string_view(PyBytes_AS_STRING(text.ptr()), static_cast<size_t>(PyBytes_GET_SIZE(text.ptr())));
    return;
  }
  if (!PyUnicode_Check(text.ptr()))
    throw py::type_error(std::string("a configuration text is str or bytes, not ") + Py_TYPE(text.ptr())->tp_name);
  is_str_ = true;
  Py_ssize_t size = 0;
  // The UTF-8 that the str keeps for itself, made once: no copy for a str
  // of valid text, ASCII or not.
  if (const char *data = PyUnicode_AsUTF8AndSize(text.ptr(), &size)) {
    keep_ = py::reinterpret_borrow<py::object>(text);
    bytes_ = std::string_view(data, static_cast<size_t>(size));
    return;
  }
  // The failed call left an exception set, which must go before the next attempt. That one turns
  // U+DCFF into the byte 0xFF, but still raises for a surrogate such as U+D800.
  PyErr_Clear();
  PyObject *encoded = PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape");
  if (!encoded) throw py::error_already_set();
  // The encoder hands over a new reference; borrowing it would leak the object.
  keep_ = py::reinterpret_steal<py::object>(encoded);
  bytes_ = std::string_view(PyBytes_AS_STRING(encoded), static_cast<size_t>(PyBytes_GET_SIZE(encoded)));
}

py::object TextArg::result(const std::string &text) const {
  if (is_str_) return decoded(text);
  return py::bytes(text.data(), text.size());
}

namespace {

py::str decoded_with(std::string_view text, const char *errors) {
  PyObject *s = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), errors);
  if (!s) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(s);
}

}  // namespace

py::str decoded(std::string_view text) { return decoded_with(text, "surrogateescape"); }

py::str readable(std::string_view text) { return decoded_with(text, "replace"); }

}  // namespace lumenprep_python
