#include <algorithm>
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

// Around this many bytes of a long line are shown on each side of the column.
constexpr long long kShownAround = 80;

// A closure rather than a function, so that the scans below call no function per byte.
constexpr auto is_control = [](char c) { return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f; };

// Text of the file as it may reach a terminal: control characters (an
// escape sequence could recolour or retitle the terminal) become '?'; one
// byte for one, so that columns keep their place.

std::string printable(std::string_view text) {
  std::string shown(text);
  std::replace_if(shown.begin(), shown.end(), is_control, '?');
  return shown;
}

// The same for a whole message: the message itself when it needs nothing
// replaced, as most do, else its copy made in `copy`.
const char *printable(const std::string &text, std::string &copy) {
  if (std::none_of(text.begin(), text.end(), is_control)) return text.c_str();
  copy = printable(std::string_view(text));
  return copy.c_str();
}

// The source line, cut to a window around the column when it is long, and
// the caret line under it: tabs kept so that the caret stands under the
// column.
void print_source(std::FILE *out, long long number, std::string_view line, long long column, long long end_column,
                  const char *green, const char *reset) {
  long long from = 0;
  std::string before, after;
  if (column - 1 > kShownAround) {
    from = column - 1 - kShownAround;
    before = "...";
  }
  std::string_view shown = line.substr(static_cast<std::size_t>(from));
  if (static_cast<long long>(shown.size()) > 2 * kShownAround + (end_column - column)) {
    shown = shown.substr(0, static_cast<std::size_t>(2 * kShownAround + (end_column - column)));
    after = "...";
  }
  std::string marks(before.size(), ' ');
  for (long long i = from; i + 1 < column && i < static_cast<long long>(line.size()); ++i)
    marks += line[static_cast<std::size_t>(i)] == '\t' ? '\t' : ' ';
  marks += '^';
  const long long last = std::min(end_column, from + static_cast<long long>(shown.size()) + 1);
  for (long long c = column + 1; c < last; ++c) marks += '~';
  std::fprintf(out, "%6lld | %s%s%s\n", number, before.c_str(), printable(shown).c_str(), after.c_str());
  std::fprintf(out, "       | %s%s%s\n", green, marks.c_str(), reset);
}

void print_one(const CheckedFile &file, const Diagnostic &d, const TextStyle &style, std::FILE *out) {
  std::string copy;
  const char *bold = style.colour ? kBold : "";
  const char *reset = style.colour ? kReset : "";
  const char *sev = style.colour ? colour_of(d.severity) : "";
  if (d.begin < 0) {
    std::fprintf(out, "%s%s:%s %s%s:%s %s [%s]\n", bold, file.name.c_str(), reset, sev, severity_name(d.severity),
                 reset, printable(d.message, copy), d.code);
  } else {
    const SourceText::Place at = file.text.place(d.begin);
    std::fprintf(out, "%s%s:%lld:%lld:%s %s%s:%s %s [%s]\n", bold, file.name.c_str(), at.line, at.column, reset, sev,
                 severity_name(d.severity), reset, printable(d.message, copy), d.code);
    if (style.source_lines)
      print_source(out, at.line, file.text.line_text(at.line), at.column, end_column(file.text, d),
                   style.colour ? kGreen : "", reset);
  }
  if (!d.hint.empty()) std::fprintf(out, "    hint: %s\n", printable(d.hint, copy));
}

}  // namespace

void render_text(const CheckedFile &file, const TextStyle &style, std::FILE *out) {
  for (const Diagnostic &d : file.diagnostics.kept()) print_one(file, d, style, out);
  if (file.diagnostics.left_out() > 0) print_one(file, left_out_note(file.diagnostics), style, out);
}
