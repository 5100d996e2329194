#include <nlohmann/json.hpp>

#include <string>

#include "checker/render.h"
#include "checker/summary.h"

namespace {

void print_one(const CheckedFile &file, const Diagnostic &d, const nlohmann::ordered_json &extra, std::FILE *out) {
  nlohmann::ordered_json j;
  j["file"] = file.name;
  if (d.begin < 0) {
    j["line"] = nullptr;
    j["column"] = nullptr;
    j["end_column"] = nullptr;
  } else {
    const SourceText::Place at = file.text.place(d.begin);
    j["line"] = at.line;
    j["column"] = at.column;
    j["end_column"] = end_column(file.text, d);
  }
  j["severity"] = severity_name(d.severity);
  j["code"] = d.code;
  j["message"] = d.message;
  j["hint"] = d.hint;
  for (const auto &[key, value] : extra.items()) j[key] = value;
  // Text from the file need not be UTF-8: what is not is replaced.
  const std::string line = j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  std::fprintf(out, "%s\n", line.c_str());
}

}  // namespace

void render_json(const CheckedFile &file, std::FILE *out) {
  for (const Diagnostic &d : file.diagnostics.kept()) print_one(file, d, nlohmann::ordered_json::object(), out);
  if (file.diagnostics.left_out() > 0) {
    nlohmann::ordered_json counts = nlohmann::ordered_json::object();
    for (const auto &[code, count] : file.diagnostics.left_out_by_code()) counts[code] = count;
    print_one(file, left_out_note(file.diagnostics), {{"left_out", counts}}, out);
  }
}
