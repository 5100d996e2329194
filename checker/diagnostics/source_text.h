// Where the offsets of one configuration file stand, as editors count
// them, and the text of the lines its diagnostics are shown on. Either the
// whole text is at hand (a text held in memory), or only what the reading
// noted of it as it passed: the places of the offsets that the diagnostics
// and records kept, and the lines those stand on, each with the bytes a
// diagnostic shows of it. A file of any size is then answered from a few
// lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class SourceText {
 public:
  // Nothing noted yet.
  SourceText() = default;
  // The whole text, held.
  explicit SourceText(std::string text) : owned_(std::move(text)), text_(&owned_) {}
  // The whole text, which the caller keeps as long as this is asked.
  static SourceText over(const std::string &text);
  SourceText(const SourceText &other) = delete;
  SourceText &operator=(const SourceText &) = delete;
  SourceText(SourceText &&other) noexcept { *this = std::move(other); }
  SourceText &operator=(SourceText &&other) noexcept;

  bool whole() const { return text_ != nullptr; }
  // The whole text; empty where only notes are held.
  std::string_view text() const { return text_ != nullptr ? std::string_view(*text_) : std::string_view(); }

  // Lines and columns from 1; the column counts bytes.  An offset at or
  // past the end lies after the last byte.  Line 0 for an offset nothing
  // was noted of.
  struct Place {
    long long line, column;
  };
  Place place(long long offset) const;

  // The bytes of line `line` (from 1) from byte `from` of it (0: its
  // first) on, as far as they are held, and the line's length without its
  // newline (-1: not known).
  struct LineView {
    std::string_view text;
    long long length;
  };
  LineView line_from(long long line, long long from) const;
  // Line `line` without its newline, whole; empty past the last, or where it
  // is not held whole.
  std::string_view line_text(long long line) const;
  long long line_length(long long line) const { return line_from(line, 0).length; }

  // What the reading notes: the place of an offset; the line `line`
  // beginning at `start` (its length -1 while not known); bytes of it
  // beginning at offset `at`.
  void note_place(long long offset, Place place);
  void note_line(long long line, long long start, long long length);
  void note_line_bytes(long long line, long long at, std::string_view bytes);
  // The text's size, once it is read: later offsets stand after its end.
  void note_end(long long size) { end_ = size; }
  // Forgets every note but those of the offsets `kept` (sorted) and their
  // lines, so that notes of records no longer kept do not pile up.
  void keep_only(const std::vector<long long> &kept);
  std::size_t notes() const { return places_.size(); }

 private:
  struct NotedPlace {
    long long offset;
    Place place;
  };
  struct Bytes {
    long long at;  // the offset of the first
    std::string text;
  };
  struct NotedLine {
    long long line, start, length;
    std::vector<Bytes> bytes;  // disjoint, in order
  };
  void index_lines() const;
  const NotedLine *noted_line(long long line) const;
  NotedLine *noted_line(long long line);
  void sort_places() const;

  std::string owned_;
  const std::string *text_ = nullptr;
  // Offsets of the first byte of each line of the whole text; built on the
  // first question.
  mutable std::vector<long long> line_starts_;
  long long end_ = -1;
  mutable std::vector<NotedPlace> places_;
  mutable bool places_sorted_ = true;
  std::vector<NotedLine> lines_;
};
