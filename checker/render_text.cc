#include <string>
#include <string_view>

#include "checker/render.h"
#include "checker/summary.h"

namespace {

const char *colour_of(Severity s) {
  switch (s) {
    case Severity::error: return "\033[1;31m";
    case Severity::warning: return "\033[1;35m";
    case Severity::note: return "\033[1;36m";
  }
  return "";
}
constexpr const char *kBold = "\033[1m";
constexpr const char *kGreen = "\033[1;32m";
constexpr const char *kReset = "\033[0m";

// The caret line: tabs kept so that the caret stands under the column.
std::string caret_line(std::string_view line, long long column, long long end_column) {
  std::string marks;
  for (long long i = 0; i + 1 < column && i < static_cast<long long>(line.size()); ++i)
    marks += line[static_cast<std::size_t>(i)] == '\t' ? '\t' : ' ';
  marks += '^';
  for (long long c = column + 1; c < end_column; ++c) marks += '~';
  return marks;
}

void print_one(const CheckedFile &file, const Diagnostic &d, const TextStyle &style, std::FILE *out) {
  const char *bold = style.colour ? kBold : "";
  const char *reset = style.colour ? kReset : "";
  const char *sev = style.colour ? colour_of(d.severity) : "";
  if (d.begin < 0) {
    std::fprintf(out, "%s%s:%s %s%s:%s %s [%s]\n", bold, file.name.c_str(), reset, sev, severity_name(d.severity),
                 reset, d.message.c_str(), d.code);
  } else {
    const SourceText::Place at = file.text.place(d.begin);
    std::fprintf(out, "%s%s:%lld:%lld:%s %s%s:%s %s [%s]\n", bold, file.name.c_str(), at.line, at.column, reset, sev,
                 severity_name(d.severity), reset, d.message.c_str(), d.code);
    if (style.source_lines) {
      const std::string_view line = file.text.line_text(at.line);
      const long long end = end_column(file.text, d);
      std::fprintf(out, "%6lld | %.*s\n", at.line, static_cast<int>(line.size()), line.data());
      std::fprintf(out, "       | %s%s%s\n", style.colour ? kGreen : "", caret_line(line, at.column, end).c_str(),
                   reset);
    }
  }
  if (!d.hint.empty()) std::fprintf(out, "    hint: %s\n", d.hint.c_str());
}

}  // namespace

void render_text(const CheckedFile &file, const TextStyle &style, std::FILE *out) {
  for (const Diagnostic &d : file.diagnostics.kept()) print_one(file, d, style, out);
  if (file.diagnostics.left_out() > 0) print_one(file, left_out_note(file.diagnostics), style, out);
}
