#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "checker/forms/render.h"
#include "checker/forms/summary.h"
#include "checker/text/json_text.h"

namespace {

using Json = nlohmann::ordered_json;

// Text from the file need not be UTF-8: what is not is replaced.
std::string dumped(const Json &value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// A line is written key by key, in the order of the schema, as the JSON
// library writes an object: no object is built for each diagnostic, and the
// text of each line goes into the same buffer. What every line of a file
// begins with (its name, escaped) is made once for the file.
class Lines {
 public:
  explicit Lines(const CheckedFile &file) {
    start_ = "{\"file\":";
    append_json_string(start_, file.name);
  }

  void print(const CheckedFile &file, const Diagnostic &d, const Json *left_out, std::FILE *out) {
    text_.assign(start_);
    if (d.begin < 0) {
      text_ += ",\"line\":null,\"column\":null,\"end_column\":null";
    } else {
      const SourceText::Place at = file.text.place(d.begin);
      number(",\"line\":", at.line);
      number(",\"column\":", at.column);
      number(",\"end_column\":", end_column(file.text, d));
    }
    // The severities and codes are the program's own words: nothing in
    // them to escape.
    text_.append(",\"severity\":\"").append(severity_name(d.severity));
    text_.append("\",\"code\":\"").append(d.code);
    text_ += "\",\"message\":";
    append_json_string(text_, d.message);
    text_ += ",\"hint\":";
    append_json_string(text_, d.hint);
    if (d.fix.begin >= 0) {
      const SourceText::Place from = file.text.place(d.fix.begin), to = file.text.place(d.fix.end);
      number(",\"fixes\":[{\"line\":", from.line);
      number(",\"column\":", from.column);
      number(",\"end_line\":", to.line);
      number(",\"end_column\":", to.column);
      text_ += ",\"text\":";
      append_json_string(text_, d.fix.text);
      text_ += "}]";
    }
    if (!d.related.empty()) {
      text_ += ",\"related\":[";
      for (const Related &r : d.related) {
        const RelatedPlace at = related_place(file.text, file.name, r);
        if (&r != &d.related.front()) text_ += ',';
        text_ += "{\"file\":";
        append_json_string(text_, at.file);
        number(",\"line\":", at.line);
        number(",\"column\":", at.column);
        number(",\"end_column\":", at.end_column);
        text_ += ",\"message\":";
        append_json_string(text_, r.message);
        text_ += '}';
      }
      text_ += ']';
    }
    if (d.rests_on_errors) text_ += ",\"rests_on_errors\":true";
    if (left_out != nullptr) text_.append(",\"left_out\":").append(dumped(*left_out));
    text_ += "}\n";
    std::fwrite(text_.data(), 1, text_.size(), out);
  }

 private:
  void number(const char *key, long long value) {
    text_ += key;
    append_json_integer(text_, value);
  }

  std::string start_;
  std::string text_;
};

}  // namespace

void render_json(const CheckedFile &file, std::FILE *out) {
  Lines lines(file);
  for (const Diagnostic &d : file.diagnostics.kept()) lines.print(file, d, nullptr, out);
  if (file.diagnostics.left_out() > 0) {
    Json counts = Json::object();
    for (const auto &[code, count] : file.diagnostics.left_out_by_code()) counts[code] = count;
    lines.print(file, left_out_note(file.diagnostics), &counts, out);
  }
}
