/*
 * Turns byte offsets into lines and columns and hands out the text of lines, from one of two
 * stores. With text_ set, answers come from the text itself through an index of line starts made
 * at the first question, and notes of places and lines are ignored. With text_ null they come from
 * places_ and lines_; a line must be noted before its bytes are. lines_ stays in order of line
 * number, while places_ is sorted only when needed.
 */
#include "checker/diagnostics/source_text.h"

#include <algorithm>
#include <cstring>

SourceText SourceText::over(const std::string &text) {
  SourceText t;
  t.text_ = &text;
  return t;
}

SourceText &SourceText::operator=(SourceText &&other) noexcept {
  if (this == &other) return *this;
  // A text that other owns moves into this object's string, so text_ must point at the new owner;
  // a text borrowed through over() stays where it is. The index holds offsets, not pointers, and
  // survives the move.
  const bool owns = other.text_ == &other.owned_;
  owned_ = std::move(other.owned_);
  text_ = owns ? &owned_ : other.text_;
  line_starts_ = std::move(other.line_starts_);
  places_ = std::move(other.places_);
  places_sorted_ = other.places_sorted_;
  end_ = other.end_;
  lines_ = std::move(other.lines_);
  other.text_ = nullptr;
  return *this;
}

void SourceText::index_lines() const {
  if (!line_starts_.empty()) return;
  const char *data = text_->data();
  const char *end = data + text_->size();
  // Counted first, so that the index is made at its size at once.
  std::size_t lines = 1;
  for (const char *p = data; (p = static_cast<const char *>(std::memchr(p, '\n', end - p))) != nullptr; ++p) ++lines;
  line_starts_.reserve(lines);
  line_starts_.push_back(0);
  // ++p steps past the newline, so "a\nb" gives 0 and 2, and a text ending in a newline gets a
  // last, empty line.
  for (const char *p = data; (p = static_cast<const char *>(std::memchr(p, '\n', end - p))) != nullptr;)
    line_starts_.push_back(++p - data);
}

void SourceText::sort_places() const {
  if (places_sorted_) return;
  // Stable, so that among notes of one offset the first made stays first and is the one
  // std::unique keeps.
  std::stable_sort(places_.begin(), places_.end(),
                   [](const NotedPlace &a, const NotedPlace &b) { return a.offset < b.offset; });
  places_.erase(std::unique(places_.begin(), places_.end(),
                            [](const NotedPlace &a, const NotedPlace &b) { return a.offset == b.offset; }),
                places_.end());
  places_sorted_ = true;
}

const SourceText::NotedLine *SourceText::noted_line(long long line) const {
  auto at = std::lower_bound(lines_.begin(), lines_.end(), line,
                             [](const NotedLine &l, long long n) { return l.line < n; });
  return at != lines_.end() && at->line == line ? &*at : nullptr;
}

SourceText::NotedLine *SourceText::noted_line(long long line) {
  return const_cast<NotedLine *>(static_cast<const SourceText *>(this)->noted_line(line));
}

SourceText::Place SourceText::place(long long offset) const {
  if (text_ != nullptr) {
    index_lines();
    const long long size = static_cast<long long>(text_->size());
    offset = std::clamp(offset, 0LL, size);
    auto after = std::upper_bound(line_starts_.begin(), line_starts_.end(), offset);
    const long long line = after - line_starts_.begin();
    return {line, offset - line_starts_[line - 1] + 1};
  }
  if (end_ >= 0 && offset > end_) offset = end_;
  sort_places();
  auto noted = std::lower_bound(places_.begin(), places_.end(), offset,
                                [](const NotedPlace &p, long long o) { return p.offset < o; });
  if (noted != places_.end() && noted->offset == offset) return noted->place;
  // On a line noted: the last that begins at or before it.
  auto line = std::upper_bound(lines_.begin(), lines_.end(), offset,
                               [](long long o, const NotedLine &l) { return o < l.start; });
  if (line != lines_.begin()) {
    --line;
    // The offset just past the last byte, where the newline stands, still belongs to the line; a
    // line of unknown length takes every offset up to the next noted line.
    if (line->length < 0 || offset <= line->start + line->length) return {line->line, offset - line->start + 1};
  }
  return {0, 0};
}

SourceText::LineView SourceText::line_from(long long line, long long from) const {
  if (text_ != nullptr) {
    index_lines();
    if (line < 1 || line > static_cast<long long>(line_starts_.size())) return {{}, 0};
    const long long begin = line_starts_[line - 1];
    const long long end = line < static_cast<long long>(line_starts_.size()) ? line_starts_[line] - 1
                                                                             : static_cast<long long>(text_->size());
    const std::string_view whole = std::string_view(*text_).substr(begin, end - begin);
    return {from < end - begin ? whole.substr(from) : std::string_view(), end - begin};
  }
  const NotedLine *l = noted_line(line);
  if (l == nullptr) return {{}, -1};
  const long long at = l->start + from;
  // Only the run holding the asked byte is returned, so the text can stop short of the line's end.
  // With a run at 110 and the asked byte at 120, its first 10 bytes are skipped.
  for (const Bytes &b : l->bytes)
    if (at >= b.at && at < b.at + static_cast<long long>(b.text.size()))
      return {std::string_view(b.text).substr(static_cast<std::size_t>(at - b.at)), l->length};
  return {{}, l->length};
}

std::string_view SourceText::line_text(long long line) const {
  const LineView v = line_from(line, 0);
  return static_cast<long long>(v.text.size()) == v.length ? v.text : std::string_view();
}

void SourceText::note_place(long long offset, Place place) {
  if (text_ != nullptr || place.line <= 0) return;
  // An equal offset clears the flag too, so that sort_places drops the duplicate.
  if (!places_.empty() && places_.back().offset >= offset) places_sorted_ = false;
  places_.push_back({offset, place});
}

void SourceText::note_line(long long line, long long start, long long length) {
  if (text_ != nullptr || line <= 0) return;
  auto at = std::lower_bound(lines_.begin(), lines_.end(), line,
                             [](const NotedLine &l, long long n) { return l.line < n; });
  if (at != lines_.end() && at->line == line) {
    if (at->length < 0) at->length = length;
    return;
  }
  lines_.insert(at, NotedLine{line, start, length, {}});
}

void SourceText::note_line_bytes(long long line, long long at, std::string_view bytes) {
  NotedLine *l = noted_line(line);
  if (l == nullptr || bytes.empty()) return;
  // Joined with the runs it meets, so that each run is as long as can be
  // shown at once.
  std::vector<Bytes> runs;
  Bytes joined{at, std::string(bytes)};
  for (Bytes &b : l->bytes) {
    const long long b_end = b.at + static_cast<long long>(b.text.size());
    // Strict comparisons: a run that merely touches the new one is joined to it, not kept apart.
    if (b_end < joined.at || b.at > joined.at + static_cast<long long>(joined.text.size())) {
      runs.push_back(std::move(b));
      continue;
    }
    // Where the two overlap the new bytes stand; the old run adds only what sticks out in front or
    // behind. Held "abcd" at 10 and new "cdef" at 12 make "abcdef" at 10.
    if (b.at < joined.at) joined.text.insert(0, b.text, 0, static_cast<std::size_t>(joined.at - b.at)), joined.at = b.at;
    const long long j_end = joined.at + static_cast<long long>(joined.text.size());
    if (b_end > j_end) joined.text.append(b.text, static_cast<std::size_t>(j_end - b.at), std::string::npos);
  }
  runs.push_back(std::move(joined));
  std::sort(runs.begin(), runs.end(), [](const Bytes &a, const Bytes &b) { return a.at < b.at; });
  l->bytes = std::move(runs);
}

void SourceText::keep_only(const std::vector<long long> &kept) {
  if (text_ != nullptr) return;
  sort_places();
  std::vector<NotedPlace> places;
  std::vector<long long> lines;
  for (const NotedPlace &p : places_)
    if (std::binary_search(kept.begin(), kept.end(), p.offset)) {
      places.push_back(p);
      lines.push_back(p.place.line);
    }
  std::sort(lines.begin(), lines.end());
  std::vector<NotedLine> noted;
  // A line stays only if a kept offset has its place on it. Both filters preserve order, so later
  // binary searches still work.
  for (NotedLine &l : lines_)
    if (std::binary_search(lines.begin(), lines.end(), l.line)) noted.push_back(std::move(l));
  places_ = std::move(places);
  lines_ = std::move(noted);
}
