/*
 * Turns offsets into lines and columns through SourceText, and sums up in one note what a
 * Collector left out.
 */
#include "checker/forms/summary.h"

#include <algorithm>
#include <string>

long long end_column(const SourceText &text, const Diagnostic &d) { return end_column(text, d.begin, d.end); }

long long end_column(const SourceText &text, long long from, long long to) {
  const SourceText::Place begin = text.place(from);
  // An empty or reversed span counts as one character: from 5 to 5 gives end 6, so the last offset
  // looked up is 5, not 4.
  const long long end = to > from ? to : from + 1;
  const SourceText::Place last = text.place(end - 1);
  // A span that runs on to later lines ends with its first line here.
  if (last.line != begin.line)
    return std::max(text.line_length(begin.line) + 1, begin.column + 1);
  return last.column + 1;
}

RelatedPlace related_place(const SourceText &text, const std::string &file_name, const Related &r) {
  // Offsets are looked up in `text` only when no file is named. RelatedPlace refers to the name,
  // so `r` and `file_name` must outlive the result.
  if (!r.file.empty()) return {r.file, r.line, r.column, r.end_column};
  const SourceText::Place at = text.place(r.begin);
  return {file_name, at.line, at.column, end_column(text, r.begin, r.end)};
}

Diagnostic left_out_note(const Collector &c) {
  std::string counts;
  for (const auto &[code, count] : c.left_out_by_code())
    counts += (counts.empty() ? "" : ", ") + code + " " + std::to_string(count);
  Diagnostic d;
  d.severity = Severity::note;
  d.code = code_info(Code::diagnostics_left_out).name;
  d.message = std::to_string(c.left_out()) + " more diagnostics left out after the first " +
              std::to_string(c.kept().size()) + ": " + counts;
  return d;
}
