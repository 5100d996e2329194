/*
 * Converts between byte offsets in a UTF-8 text and positions of line and character, and edits
 * that text in place. Both directions first find the line in `line_starts_`, then walk its bytes
 * with the same decoder, so they agree on what one character is, malformed bytes included.
 * `line_starts_` is derived from `text_`, so each edit here ends by building it again; offsets and
 * line numbers taken before an edit may not hold after it.
 */
#include "lsp/document.h"

#include <algorithm>
#include <cstring>

namespace lsp {

namespace {

// The length of the UTF-8 sequence at `s` (at most `n` bytes), and whether
// it lies beyond the basic plane; a byte that starts no valid sequence is
// one character of its own.
struct Sequence {
  std::size_t bytes;
  bool astral;
};

// `n` must be at least 1, since the first byte is read unchecked. `bytes` is never 0 and never
// more than `n`, so the loops that step by it end, and end within the text.
Sequence sequence_at(const unsigned char *s, std::size_t n) {
  const unsigned char c = s[0];
  std::size_t len = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (len == 0 || len > n) return {1, false};
  for (std::size_t i = 1; i < len; ++i)
    if ((s[i] & 0xC0) != 0x80) return {1, false};
  // Overlong forms and surrogates are not UTF-8.
  if ((c == 0xE0 && s[1] < 0xA0) || (c == 0xED && s[1] > 0x9F) || (c == 0xF0 && s[1] < 0x90) ||
      (c == 0xF4 && s[1] > 0x8F))
    return {1, false};
  return {len, len == 4};
}

// A valid four-byte sequence counts 4 in UTF-8, 2 in UTF-16 (a surrogate pair) and 1 in UTF-32.
std::size_t units(Sequence q, Encoding e) {
  switch (e) {
    case Encoding::utf8:
      return q.bytes;
    case Encoding::utf16:
      return q.astral ? 2 : 1;
    case Encoding::utf32:
      break;
  }
  return 1;
}

}  // namespace

const char *encoding_name(Encoding e) {
  switch (e) {
    case Encoding::utf8:
      return "utf-8";
    case Encoding::utf16:
      return "utf-16";
    case Encoding::utf32:
      break;
  }
  return "utf-32";
}

std::size_t characters(std::string_view text, Encoding e) {
  if (e == Encoding::utf8) return text.size();
  const auto *s = reinterpret_cast<const unsigned char *>(text.data());
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (s[i] < 0x80) {
      ++i;
      ++count;
      continue;
    }
    const Sequence q = sequence_at(s + i, text.size() - i);
    i += q.bytes;
    count += units(q, e);
  }
  return count;
}

std::size_t bytes_for(std::string_view text, std::size_t n, Encoding e) {
  const auto *s = reinterpret_cast<const unsigned char *>(text.data());
  std::size_t i = 0;
  std::size_t count = 0;
  while (i < text.size() && count < n) {
    const Sequence q = s[i] < 0x80 ? Sequence{1, false} : sequence_at(s + i, text.size() - i);
    const std::size_t u = units(q, e);
    // A position inside a character stands for its start.
    if (count + u > n) break;
    count += u;
    i += q.bytes;
  }
  return i;
}

Document::Document(std::string uri, std::string text, long long version)
    : uri_(std::move(uri)), text_(std::move(text)), version_(version) {
  index();
}

void Document::index() {
  line_starts_.clear();
  line_starts_.push_back(0);
  const char *p = text_.data();
  const std::size_t n = text_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = p[i];
    if (c == '\n') {
      line_starts_.push_back(i + 1);
    } else if (c == '\r') {
      // Steps over the LF, so that CR LF ends one line, not two: "a\r\nb" gives the starts 0 and
      // 3.
      if (i + 1 < n && p[i + 1] == '\n') ++i;
      line_starts_.push_back(i + 1);
    }
  }
}

std::size_t Document::line_end(std::size_t line) const {
  if (line + 1 >= line_starts_.size()) return text_.size();
  std::size_t end = line_starts_[line + 1];
  // Before the line's end: LF, CR LF or CR.
  if (end > line_starts_[line] && text_[end - 1] == '\n') --end;
  if (end > line_starts_[line] && text_[end - 1] == '\r') --end;
  return end;
}

std::size_t Document::offset(Position p, Encoding e) const {
  if (p.line < 0) return 0;
  if (static_cast<unsigned long long>(p.line) >= line_starts_.size()) return text_.size();
  const std::size_t line = static_cast<std::size_t>(p.line);
  const std::size_t start = line_starts_[line];
  const std::size_t end = line_end(line);
  const std::size_t n = p.character < 0 ? 0 : static_cast<std::size_t>(p.character);
  return start + bytes_for(std::string_view(text_).substr(start, end - start), n, e);
}

Position Document::position(std::size_t offset, Encoding e) const {
  offset = std::min(offset, text_.size());
  const auto it = std::upper_bound(line_starts_.begin(), line_starts_.end(), offset);
  const std::size_t line = static_cast<std::size_t>(it - line_starts_.begin()) - 1;
  const std::size_t start = line_starts_[line];
  // An offset between a CR and its LF is the line's end.
  const std::size_t at = std::min(offset, line_end(line));
  return {static_cast<long long>(line),
          static_cast<long long>(characters(std::string_view(text_).substr(start, at - start), e))};
}

void Document::replace(Position from, Position to, std::string_view with, Encoding e) {
  // Both offsets are taken before the text changes, as both positions refer to the old text.
  std::size_t a = offset(from, e);
  std::size_t b = offset(to, e);
  if (a > b) std::swap(a, b);
  replace_bytes(a, b, with);
}

void Document::replace_bytes(std::size_t from, std::size_t to, std::string_view with) {
  // The subtraction is unsigned: a `to` below `from` would wrap and replace everything up to the
  // end of the text.
  text_.replace(from, to - from, with);
  index();
}

void Document::set_text(std::string text) {
  text_ = std::move(text);
  index();
}

}  // namespace lsp
