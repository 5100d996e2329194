#include "checker/diagnostics/source_text.h"

#include <algorithm>
#include <cstring>

void SourceText::index_lines() const {
  if (!line_starts_.empty()) return;
  const char *data = text_.data();
  const char *end = data + text_.size();
  // Counted first, so that the index is made at its size at once.
  std::size_t lines = 1;
  for (const char *p = data; (p = static_cast<const char *>(std::memchr(p, '\n', end - p))) != nullptr; ++p) ++lines;
  line_starts_.reserve(lines);
  line_starts_.push_back(0);
  for (const char *p = data; (p = static_cast<const char *>(std::memchr(p, '\n', end - p))) != nullptr;)
    line_starts_.push_back(++p - data);
}

SourceText::Place SourceText::place(long long offset) const {
  index_lines();
  const long long size = static_cast<long long>(text_.size());
  if (offset < 0) offset = 0;
  if (offset > size) offset = size;
  auto after = std::upper_bound(line_starts_.begin(), line_starts_.end(), offset);
  const long long line = after - line_starts_.begin();
  return {line, offset - line_starts_[line - 1] + 1};
}

std::string_view SourceText::line_text(long long line) const {
  index_lines();
  if (line < 1 || line > static_cast<long long>(line_starts_.size())) return {};
  const long long begin = line_starts_[line - 1];
  long long end = line < static_cast<long long>(line_starts_.size()) ? line_starts_[line] - 1
                                                                     : static_cast<long long>(text_.size());
  return std::string_view(text_).substr(begin, end - begin);
}
