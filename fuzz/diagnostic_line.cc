#include "fuzz/diagnostic_line.h"

#include <cstdint>
#include <iterator>

#include <nlohmann/json.hpp>

#include "checker/codes.h"

namespace {

using json = nlohmann::json;

enum Key { file, line, column, end_column, severity, code, message, hint, left_out };
constexpr const char *kKeys[] = {"file", "line", "column", "end_column", "severity", "code", "message", "hint",
                                 "left_out"};
constexpr unsigned kRequired = (1u << left_out) - 1;

// Compared byte by byte here: the library's comparisons are traced by the
// fuzzer, which learns nothing from the harness's own.
bool same_text(const std::string &a, const char *b) {
  std::size_t i = 0;
  for (; i < a.size(); ++i)
    if (b[i] == '\0' || a[i] != b[i]) return false;
  return b[i] == '\0';
}

int key_of(const std::string &name) {
  for (std::size_t k = 0; k < std::size(kKeys); ++k)
    if (same_text(name, kKeys[k])) return static_cast<int>(k);
  return -1;
}

// The kind a code names; nullptr for none.
const CodeInfo *code_named(const std::string &name) {
  for (const CodeInfo &info : kCodes)
    if (same_text(name, info.name)) return &info;
  return nullptr;
}

bool is_place(int k) { return k == line || k == column || k == end_column; }

// The events of one line, as nlohmann's parser reads it, against the shape
// of a diagnostic. Each event says whether the line is still sound; the
// first that is not leaves what is wrong in fault and ends the reading.
class Shape {
 public:
  explicit Shape(std::string_view file_name) : file_name_(file_name) {}

  const char *fault = nullptr;
  std::string syntax;  // the parser's own account of a line that is no JSON

  // What is wrong with the object read whole; nullptr when nothing.
  const char *whole_fault() const {
    if ((seen_ & kRequired) != kRequired) return "a key missing";
    if (null_places_ != 0 && null_places_ != 3) return "a place partly null";
    // Read with the default options, each kind shows its own severity.
    if (shown_ != kind_->severity) return "a severity not the code's";
    if (((seen_ >> left_out) & 1) != (kind_->code == Code::diagnostics_left_out))
      return "left_out without the code diagnostics-left-out, or that code without it";
    return nullptr;
  }

  bool start_object(std::size_t) {
    if (depth_ == 0 || (depth_ == 1 && key_ == left_out)) {
      ++depth_;
      return true;
    }
    return misplaced();
  }
  bool end_object() {
    --depth_;
    return true;
  }

  bool key(std::string &name) {
    if (depth_ == 2) {
      // A count for each code, each code once.
      const CodeInfo *info = code_named(name);
      if (info == nullptr) return fail("an unknown code in left_out");
      const unsigned long long bit = 1ull << static_cast<int>(info->code);
      if (counted_ & bit) return fail("a code twice in left_out");
      counted_ |= bit;
      return true;
    }
    key_ = key_of(name);
    if (key_ < 0) return fail("a key beside the schema's");
    if (seen_ & (1u << key_)) return fail("a key twice");
    seen_ |= 1u << key_;
    return true;
  }

  bool null() {
    if (depth_ != 1 || !is_place(key_)) return misplaced();
    ++null_places_;
    return true;
  }
  bool number_integer(json::number_integer_t value) { return whole(value); }
  bool number_unsigned(json::number_unsigned_t value) {
    return value > static_cast<json::number_unsigned_t>(INT64_MAX) ? fraction() : whole(static_cast<long long>(value));
  }
  bool number_float(json::number_float_t, const std::string &) { return fraction(); }

  bool string(std::string &value) {
    if (depth_ != 1 || is_place(key_) || key_ == left_out) return misplaced();
    if (key_ == file && std::string_view(value) != file_name_) return fail("another file's name");
    if (key_ == message && value.empty()) return fail("an empty message");
    if (key_ == code && (kind_ = code_named(value)) == nullptr) return fail("an unknown code");
    if (key_ == severity) {
      if (same_text(value, "error")) shown_ = Severity::error;
      else if (same_text(value, "warning")) shown_ = Severity::warning;
      else if (same_text(value, "note")) shown_ = Severity::note;
      else return fail("an unknown severity");
    }
    return true;
  }

  bool boolean(bool) { return misplaced(); }
  bool binary(json::binary_t &) { return misplaced(); }
  bool start_array(std::size_t) { return misplaced(); }
  bool end_array() { return misplaced(); }

  bool parse_error(std::size_t, const std::string &, const json::exception &error) {
    syntax = error.what();
    return fail("no JSON");
  }

 private:
  bool fail(const char *what) {
    fault = what;
    return false;
  }

  // A value of the wrong type for where it stands.
  bool misplaced() {
    if (depth_ == 0) return fail("no object");
    if (depth_ == 2) return fail("a count in left_out that is no positive integer");
    if (is_place(key_)) return fail("a place that is neither a number nor null");
    if (key_ == left_out) return fail("left_out not an object");
    return fail("a value that is no string");
  }

  bool whole(long long value) {
    if (depth_ == 2) return value >= 1 || fail("a count in left_out that is no positive integer");
    if (depth_ != 1 || !is_place(key_)) return misplaced();
    return value >= (key_ == end_column ? 2 : 1) || fail("a place out of the schema's range");
  }
  // A number with a fraction or an exponent, or beyond a 64-bit integer.
  bool fraction() {
    if (depth_ == 1 && is_place(key_)) return fail("a place out of the schema's range");
    return misplaced();
  }

  std::string_view file_name_;
  int depth_ = 0;
  int key_ = -1;
  unsigned seen_ = 0, null_places_ = 0;
  unsigned long long counted_ = 0;
  const CodeInfo *kind_ = nullptr;
  Severity shown_ = Severity::error;
};

}  // namespace

std::string diagnostic_line_error(std::string_view text, std::string_view file_name) {
  // The parser passes over a byte order mark at the start: a line of the
  // JSON form has none, and no JSON starts with its first byte.
  if (!text.empty() && static_cast<unsigned char>(text[0]) == 0xEF) return "a byte order mark";
  Shape shape(file_name);
  if (json::sax_parse(text.begin(), text.end(), &shape)) shape.fault = shape.whole_fault();
  if (shape.fault == nullptr) return {};
  std::string what = shape.fault;
  if (!shape.syntax.empty()) {
    what += ": ";
    what += shape.syntax;
  }
  return what;
}
