#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>

#include "checker/forms/render.h"
#include "checker/forms/summary.h"
#include "output/shown_name.h"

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
void append_printable(std::string &out, std::string_view text) {
  const std::size_t from = out.size();
  out.append(text);
  std::replace_if(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), is_control, '?');
}

// As printf's "%*lld" writes it.
void append_number(std::string &out, long long number, std::size_t width = 0) {
  char digits[24];
  const std::size_t length = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
  if (length < width) out.append(width - length, ' ');
  out.append(digits, length);
}

// The source line, cut to a window around the column when it is long, and
// the caret line under it: tabs kept so that the caret stands under the
// column.  Only the bytes shown need be held of the line.
void print_source(std::string &out, const SourceText &text, long long number, long long column,
                  long long end_column, const char *green, const char *reset) {
  long long from = 0;
  std::string_view before, after;
  if (column - 1 > kShownAround) {
    from = column - 1 - kShownAround;
    before = "...";
  }
  const SourceText::LineView line = text.line_from(number, from);
  const long long length = line.length >= 0 ? line.length : from + static_cast<long long>(line.text.size());
  const long long rest = length > from ? length - from : 0;
  long long shown_size = rest;
  if (rest > 2 * kShownAround + (end_column - column)) {
    shown_size = 2 * kShownAround + (end_column - column);
    after = "...";
  }
  const std::string_view shown = line.text.substr(0, std::min(line.text.size(), static_cast<std::size_t>(shown_size)));
  append_number(out, number, 6);
  out.append(" | ").append(before);
  append_printable(out, shown);
  out.append(after).append("\n       | ").append(green);
  out.append(before.size(), ' ');
  for (long long i = from; i + 1 < column && i < length; ++i) {
    const std::size_t at = static_cast<std::size_t>(i - from);
    out += at < line.text.size() && line.text[at] == '\t' ? '\t' : ' ';
  }
  out += '^';
  const long long last = std::min(end_column, from + shown_size + 1);
  for (long long c = column + 1; c < last; ++c) out += '~';
  out.append(reset).append("\n");
}

// One diagnostic's lines, made in `out` and written at once.
void print_one(const CheckedFile &file, std::string_view name, const Diagnostic &d, const TextStyle &style,
               std::string &out, std::FILE *to) {
  const char *bold = style.colour ? kBold : "";
  const char *reset = style.colour ? kReset : "";
  const char *sev = style.colour ? colour_of(d.severity) : "";
  out.clear();
  out.append(bold).append(name);
  SourceText::Place at{0, 0};
  if (d.begin >= 0) {
    at = file.text.place(d.begin);
    out += ':';
    append_number(out, at.line);
    out += ':';
    append_number(out, at.column);
  }
  out.append(":").append(reset).append(" ").append(sev).append(severity_name(d.severity)).append(":").append(reset);
  out += ' ';
  append_printable(out, d.message);
  out.append(" [").append(d.code).append("]\n");
  if (d.begin >= 0 && style.source_lines)
    print_source(out, file.text, at.line, at.column, end_column(file.text, d), style.colour ? kGreen : "", reset);
  if (!d.hint.empty()) {
    out += "    hint: ";
    append_printable(out, d.hint);
    out += '\n';
  }
  for (const Related &r : d.related) {
    const RelatedPlace place = related_place(file.text, file.name, r);
    out += "    see: ";
    append_printable(out, place.file);
    out += ':';
    append_number(out, place.line);
    out += ':';
    append_number(out, place.column);
    out += ": ";
    append_printable(out, r.message);
    out += '\n';
  }
  if (d.rests_on_errors) out.append("    note: ").append(kRestsOnErrors).append("\n");
  std::fwrite(out.data(), 1, out.size(), to);
}

}  // namespace

void render_text(const CheckedFile &file, const TextStyle &style, std::FILE *out) {
  std::string buffer;
  // The name as given, but for its control characters, escaped.
  const std::string name = shown_name(file.name);
  for (const Diagnostic &d : file.diagnostics.kept()) print_one(file, name, d, style, buffer, out);
  if (file.diagnostics.left_out() > 0) print_one(file, name, left_out_note(file.diagnostics), style, buffer, out);
}
