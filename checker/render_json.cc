#include <nlohmann/json.hpp>

#include <charconv>
#include <string>
#include <string_view>

#include "checker/json_text.h"
#include "checker/render.h"
#include "checker/summary.h"

namespace {

using Json = nlohmann::ordered_json;

// Text from the file need not be UTF-8: what is not is replaced.
std::string dumped(const Json &value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// A line is written key by key, in the order of the schema, as the JSON
// library writes an object: no object is built for each diagnostic, and the
// text of each line goes into the same buffer.
class Line {
 public:
  explicit Line(std::string &text) : text_(text) { text_.clear(); }

  void key(const char *name) {
    text_ += text_.empty() ? "{\"" : ",\"";
    text_ += name;
    text_ += "\":";
  }
  void string(const char *name, std::string_view value) {
    key(name);
    append_json_string(text_, value);
  }
  void number(const char *name, long long value) {
    key(name);
    char digits[24];
    text_.append(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits));
  }
  void null(const char *name) {
    key(name);
    text_ += "null";
  }
  void value(const char *name, const Json &value) {
    key(name);
    text_ += dumped(value);
  }
  void print(std::FILE *out) {
    text_ += "}\n";
    std::fwrite(text_.data(), 1, text_.size(), out);
  }

 private:
  std::string &text_;
};

void print_one(const CheckedFile &file, const Diagnostic &d, const Json *left_out, std::string &buffer,
               std::FILE *out) {
  Line line(buffer);
  line.string("file", file.name);
  if (d.begin < 0) {
    line.null("line");
    line.null("column");
    line.null("end_column");
  } else {
    const SourceText::Place at = file.text.place(d.begin);
    line.number("line", at.line);
    line.number("column", at.column);
    line.number("end_column", end_column(file.text, d));
  }
  line.string("severity", severity_name(d.severity));
  line.string("code", d.code);
  line.string("message", d.message);
  line.string("hint", d.hint);
  if (left_out != nullptr) line.value("left_out", *left_out);
  line.print(out);
}

}  // namespace

void render_json(const CheckedFile &file, std::FILE *out) {
  std::string buffer;
  for (const Diagnostic &d : file.diagnostics.kept()) print_one(file, d, nullptr, buffer, out);
  if (file.diagnostics.left_out() > 0) {
    Json counts = Json::object();
    for (const auto &[code, count] : file.diagnostics.left_out_by_code()) counts[code] = count;
    print_one(file, left_out_note(file.diagnostics), &counts, buffer, out);
  }
}
