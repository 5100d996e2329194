// The text of one configuration file as the scanner reads it (through the
// text layer), and the places of its offsets as editors count them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class SourceText {
 public:
  explicit SourceText(std::string text = {}) : text_(std::move(text)) {}

  const std::string &text() const { return text_; }

  // Lines and columns from 1; the column counts bytes.  An offset at or
  // past the end lies after the last byte.
  struct Place {
    long long line, column;
  };
  Place place(long long offset) const;

  // Line `line` (from 1) without its newline; empty past the last.
  std::string_view line_text(long long line) const;

 private:
  void index_lines() const;

  std::string text_;
  // Offsets of the first byte of each line; built on the first question.
  mutable std::vector<long long> line_starts_;
};
