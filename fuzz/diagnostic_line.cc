#include "fuzz/diagnostic_line.h"

#include <cstdint>
#include <iterator>

#include <nlohmann/json.hpp>

#include "checker/diagnostics/codes.h"

namespace {

using json = nlohmann::json;

enum Key { file, line, column, end_column, severity, code, message, hint, left_out, fixes, related, rests_on_errors };
constexpr const char *kKeys[] = {"file", "line", "column", "end_column", "severity", "code", "message", "hint",
                                 "left_out", "fixes", "related", "rests_on_errors"};
constexpr unsigned kRequired = (1u << left_out) - 1;
// The keys of an edit in `fixes`, and of a place in `related`, each
// required: its texts, and its places (integers from 1; an end column from 2).
struct Item {
  const char *keys[5];
  unsigned texts;        // a bit for each key that is a string
  unsigned end_columns;  // a bit for each key that is an end column
  const char *incomplete, *beside, *twice, *out_of_range, *misplaced;
};
constexpr Item kFix = {{"line", "column", "end_line", "end_column", "text"}, 1u << 4, 0,
                       "an edit of fixes without all its keys", "a key beside an edit's", "a key of an edit twice",
                       "an edit's place out of range", "fixes not an array of edits"};
constexpr Item kRelated = {{"file", "line", "column", "end_column", "message"}, (1u << 0) | (1u << 4), 1u << 3,
                           "a place of related without all its keys", "a key beside a related place's",
                           "a key of a related place twice", "a related place out of range",
                           "related not an array of places"};
constexpr unsigned kItemRequired = (1u << std::size(kFix.keys)) - 1;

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

// The events of the lines, read by nlohmann's parser as the items of one
// array, against the shape of a diagnostic. Each event says whether the
// lines are still sound; the first that is not leaves what is wrong in
// fault and ends the reading.
class Shape {
 public:
  explicit Shape(std::string_view file_name) : file_name_(file_name) {}

  const char *fault = nullptr;
  std::string syntax;  // the parser's own account of a line that is no JSON
  std::size_t objects = 0;  // the lines' objects read (the one at fault included)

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
    if (depth_ == 1 && item_ != nullptr) {
      item_key_ = -1;
      item_seen_ = 0;
      ++depth_;
      return true;
    }
    if (depth_ == 0) {
      // A line begins: nothing of the line before carries over.
      ++objects;
      key_ = -1;
      seen_ = null_places_ = 0;
      counted_ = 0;
      item_ = nullptr;
      kind_ = nullptr;
      shown_ = Severity::error;
    } else if (!(depth_ == 1 && key_ == left_out)) {
      return misplaced();
    }
    ++depth_;
    return true;
  }
  bool end_object() {
    if (depth_ == 2 && item_ != nullptr) {
      --depth_;
      return item_seen_ == kItemRequired || fail(item_->incomplete);
    }
    // A line's object read whole is held to the rest of the shape.
    if (--depth_ == 0 && (fault = whole_fault()) != nullptr) return false;
    return true;
  }

  bool key(std::string &name) {
    if (depth_ == 2 && item_ != nullptr) {
      item_key_ = -1;
      for (std::size_t k = 0; k < std::size(item_->keys); ++k)
        if (same_text(name, item_->keys[k])) item_key_ = static_cast<int>(k);
      if (item_key_ < 0) return fail(item_->beside);
      if (item_seen_ & (1u << item_key_)) return fail(item_->twice);
      item_seen_ |= 1u << item_key_;
      return true;
    }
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
    if (depth_ == 2 && item_ != nullptr) {
      if (((item_->texts >> item_key_) & 1) == 0) return fail(item_->out_of_range);
      // A related place's message says what the place is.
      return item_ != &kRelated || !value.empty() || fail("an empty message of a related place");
    }
    if (item_ != nullptr) return misplaced();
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

  // `rests_on_errors` is there only when true.
  bool boolean(bool value) {
    if (depth_ == 1 && key_ == rests_on_errors) return value || fail("rests_on_errors false");
    return misplaced();
  }
  bool binary(json::binary_t &) { return misplaced(); }
  // The array the lines are read as, around them; no other.
  bool start_array(std::size_t) {
    if (depth_ == 1 && (key_ == fixes || key_ == related) && item_ == nullptr) {
      item_ = key_ == fixes ? &kFix : &kRelated;
      return true;
    }
    if (opened_) return misplaced();
    opened_ = true;
    return true;
  }
  bool end_array() {
    if (depth_ == 1) item_ = nullptr;
    return true;
  }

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
    if (item_ != nullptr) return fail(item_->misplaced);
    if (depth_ == 2) return fail("a count in left_out that is no positive integer");
    if (is_place(key_)) return fail("a place that is neither a number nor null");
    if (key_ == left_out) return fail("left_out not an object");
    if (key_ == fixes || key_ == related) return fail(key_ == fixes ? kFix.misplaced : kRelated.misplaced);
    if (key_ == rests_on_errors) return fail("rests_on_errors not true");
    return fail("a value that is no string");
  }

  bool whole(long long value) {
    if (depth_ == 2 && item_ != nullptr)
      return (((item_->texts >> item_key_) & 1) == 0 && value >= (((item_->end_columns >> item_key_) & 1) ? 2 : 1)) ||
             fail(item_->out_of_range);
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
  bool opened_ = false;
  int depth_ = 0;
  int key_ = -1;
  unsigned seen_ = 0, null_places_ = 0;
  const Item *item_ = nullptr;  // inside fixes or related: the shape of their items
  int item_key_ = -1;
  unsigned item_seen_ = 0;
  unsigned long long counted_ = 0;
  const CodeInfo *kind_ = nullptr;
  Severity shown_ = Severity::error;
};

// `wrapped`: the lines as the items of one array, "[line,line,...]"; a
// line that is not one value is no JSON, or more values than lines.
std::string lines_error(const std::string &wrapped, std::size_t lines, std::string_view file_name,
                        std::size_t &at_line) {
  Shape shape(file_name);
  if (json::sax_parse(wrapped.data(), wrapped.data() + wrapped.size(), &shape) && shape.objects != lines)
    shape.fault = "no JSON: not one value a line";
  if (shape.fault == nullptr) return {};
  at_line = shape.objects > 0 ? shape.objects - 1 : 0;
  std::string what = shape.fault;
  if (!shape.syntax.empty()) {
    what += ": ";
    what += shape.syntax;
  }
  return what;
}

// The parser passes over a byte order mark at the start: a line of the
// JSON form has none, and no JSON starts with its first byte.
bool has_byte_order_mark(std::string_view line) {
  return !line.empty() && static_cast<unsigned char>(line[0]) == 0xEF;
}

}  // namespace

std::string diagnostic_line_error(std::string_view text, std::string_view file_name) {
  if (has_byte_order_mark(text)) return "a byte order mark";
  std::string wrapped;
  wrapped.reserve(text.size() + 2);
  wrapped.append(1, '[').append(text).append(1, ']');
  std::size_t at_line = 0;
  return lines_error(wrapped, 1, file_name, at_line);
}

std::string diagnostic_lines_error(std::string_view text, std::string_view file_name) {
  if (text.empty()) return {};
  if (text.back() != '\n') return "a JSON line without its newline";
  // The lines as one array: each newline a comma, the last the closing
  // bracket. Kept from one call to the next, as its storage.
  static std::string wrapped;
  wrapped.assign(1, '[');
  std::size_t lines = 0;
  for (std::size_t start = 0; start < text.size(); ++lines) {
    const std::size_t end = text.find('\n', start);
    const std::string_view line = text.substr(start, end - start);
    if (has_byte_order_mark(line)) return "a byte order mark: " + std::string(line);
    wrapped.append(line).append(1, ',');
    start = end + 1;
  }
  wrapped.back() = ']';
  std::size_t at_line = 0;
  std::string error = lines_error(wrapped, lines, file_name, at_line);
  if (error.empty()) return error;
  // The line at fault (the last whose object began), for the report.
  std::size_t start = 0;
  for (std::size_t i = 0; i < at_line; ++i) start = text.find('\n', start) + 1;
  return error + ": " + std::string(text.substr(start, text.find('\n', start) - start));
}
