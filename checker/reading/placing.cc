#include "checker/reading/placing.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {

// As the text form shows a source line: the bytes around the column, this
// many on each side of it and of the text concerned.
constexpr long long kShownAround = 80;
// Of a token's line, the bytes after it that a statement beginning there
// may show.
constexpr long long kShownAfterToken = 4096;

}  // namespace

void Placing::note_line(long long line, long long start) {
  const long long newline = text_.newline_from(start);
  if (newline >= 0 || ended_) {
    noted_.note_line(line, start, (newline >= 0 ? newline : text_.size()) - start);
    return;
  }
  noted_.note_line(line, start, -1);
  open_line_ = line;
  open_line_start_ = start;
}

void Placing::offset(long long at) {
  if (!text_.holds(at)) return;
  const ScannedText::Place p = text_.place(at);
  noted_.note_place(at, {p.line, p.column});
  note_line(p.line, at - p.column + 1);
}

void Placing::show(long long line, long long from, long long to) {
  from = std::max(from, text_.start());
  if (from >= to) return;
  if (line == open_line_ && !ended_) {
    std::string bytes;
    text_.append(bytes, from, to);
    noted_.note_line_bytes(line, from, bytes);
    if (to > text_.size()) showing_.push_back({line, text_.size(), to});
    return;
  }
  const long long newline = text_.newline_from(from);
  std::string bytes;
  text_.append(bytes, from, newline >= 0 ? std::min(to, newline) : to);
  noted_.note_line_bytes(line, from, bytes);
}

void Placing::span(long long begin, long long end) {
  const long long last = end > begin ? end - 1 : begin;
  const long long after = end > begin ? end : begin + 1;
  offset(begin);
  offset(last);
  offset(after);
  if (!source_lines_) return;
  // What the text form shows of the line (forms/render_text.cc): from
  // kShownAround bytes before the column to as many after the text
  // concerned, or to the line's end where the text runs on to later lines.
  // A text concerned that grows as it is read (a run of stray bytes) is
  // noted again while it lies in the window: what is held of it is added.
  const SourceText::Place at = place_of(begin);
  if (at.line <= 0) return;
  const long long start = begin - at.column + 1;
  const long long from = start + (at.column - 1 > kShownAround ? at.column - 1 - kShownAround : 0);
  const SourceText::Place end_at = place_of(last);
  const bool on_one_line = end_at.line <= 0 || end_at.line == at.line;
  const long long to = on_one_line ? from + 2 * kShownAround + (last - begin + 1) : LLONG_MAX;
  show(at.line, from, to);
}

SourceText::Place Placing::place_of(long long at) const {
  if (!text_.holds(at)) return noted_.place(at);
  const ScannedText::Place p = text_.place(at);
  return {p.line, p.column};
}

void Placing::token(long long begin, long long end) {
  offset(begin);
  offset(end);
  if (!source_lines_ || !text_.holds(begin)) return;
  const ScannedText::Place at = text_.place(begin);
  const long long start = begin - at.column + 1;
  show(at.line, std::max(start, begin - kShownAround), end + kShownAfterToken);
}

void Placing::kept(const Diagnostic &d) {
  if (d.begin >= 0) span(d.begin, d.end);
}

void Placing::arrived(long long from, long long to) {
  if (open_line_ == 0) return;
  const long long newline = text_.newline_from(from);
  const long long until = newline >= 0 ? newline : to;
  for (Showing &s : showing_) {
    std::string bytes;
    text_.append(bytes, s.from, std::min(s.to, until));
    noted_.note_line_bytes(s.line, s.from, bytes);
    s.from = until;
  }
  std::erase_if(showing_, [&](const Showing &s) { return newline >= 0 || s.from >= s.to; });
  if (newline < 0) return;
  noted_.note_line(open_line_, open_line_start_, newline - open_line_start_);
  open_line_ = 0;
}

void Placing::finish() {
  ended_ = true;
  if (open_line_ != 0) noted_.note_line(open_line_, open_line_start_, text_.size() - open_line_start_);
  open_line_ = 0;
  showing_.clear();
}
