// What both forms add to a diagnostic: the end column on its line, and
// the note that stands for the diagnostics beyond the limit.
#pragma once

#include "checker/diagnostics/collector.h"
#include "checker/diagnostics/source_text.h"

// One past the last column of the text concerned, on the diagnostic's line.
long long end_column(const SourceText &text, const Diagnostic &d);
// The same for the text from offset `begin` to `end`.
long long end_column(const SourceText &text, long long begin, long long end);

// Where a related place lies: its file (this one's name when empty), line
// and column, and end column.
struct RelatedPlace {
  const std::string &file;
  long long line, column, end_column;
};
RelatedPlace related_place(const SourceText &text, const std::string &file_name, const Related &r);

// What a diagnostic found on a file with errors adds: it may change once
// they are fixed.
inline constexpr const char *kRestsOnErrors =
    "found in what was read around the errors above; fix them and check again";

// "1234 more diagnostics left out: syntax-error 1200, stray-character 34".
Diagnostic left_out_note(const Collector &diagnostics);
