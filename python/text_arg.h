// A configuration text as a Python caller gives it: bytes, read exactly as
// the programs read a file's bytes, or str, read as its UTF-8.
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <string_view>

namespace lumenprep_python {

class TextArg {
 public:
  // Raises TypeError for anything but str and bytes.  A str's lone
  // surrogates U+DC80..U+DCFF stand for the bytes 0x80..0xFF that were not
  // UTF-8 (Python's surrogateescape, as os.fsdecode makes them), so that
  // every byte string has a str that reads as it.
  explicit TextArg(pybind11::handle text);

  // Stays valid while this object lives, with the GIL released too: it
  // points into an immutable object that this one holds.
  std::string_view bytes() const { return bytes_; }
  bool is_str() const { return is_str_; }

  // A text result in the type that was given.
  pybind11::object result(const std::string &text) const;

 private:
  pybind11::object keep_;
  std::string_view bytes_;
  bool is_str_ = false;
};

// `text` as str, with the bytes that are not UTF-8 as lone surrogates.
pybind11::str decoded(std::string_view text);

// `text` as str to read, with each run of bytes that is not UTF-8 as
// U+FFFD, as lumencheck's JSON form writes its messages.
pybind11::str readable(std::string_view text);

}  // namespace lumenprep_python
