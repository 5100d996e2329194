// An open document: its text as the client holds it, edited in place by
// incremental changes, and the conversions between byte offsets and the
// protocol's positions (line, character) in the encoding agreed at
// initialize.  Lines end at LF, CR LF or a lone CR, as the protocol counts
// them; a character is a UTF-8 byte, a UTF-16 code unit or a code point.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lsp {

enum class Encoding { utf8, utf16, utf32 };

const char *encoding_name(Encoding e);

struct Position {
  long long line = 0;
  long long character = 0;
};

class Document {
 public:
  Document() { index(); }
  Document(std::string uri, std::string text, long long version);

  const std::string &uri() const { return uri_; }
  const std::string &text() const { return text_; }
  long long version() const { return version_; }
  void set_version(long long v) { version_ = v; }

  // Replaces the text between two positions (clamped to the text, and put
  // in order) with `with`.
  void replace(Position from, Position to, std::string_view with, Encoding e);
  // The same between two offsets, in order and within the text.
  void replace_bytes(std::size_t from, std::size_t to, std::string_view with);
  void set_text(std::string text);

  // A position past the end of its line is the line's end; a line past the
  // last is the end of the text; inside a character, its start.
  std::size_t offset(Position p, Encoding e) const;
  Position position(std::size_t offset, Encoding e) const;

  std::size_t line_count() const { return line_starts_.size(); }
  // Offsets of the line's first byte and of its end (before the line end).
  std::size_t line_start(std::size_t line) const { return line_starts_[line]; }
  std::size_t line_end(std::size_t line) const;

 private:
  void index();

  std::string uri_;
  std::string text_;
  long long version_ = 0;
  std::vector<std::size_t> line_starts_;
};

// The characters, in encoding `e`, of the UTF-8 bytes `text` (a byte that
// is not UTF-8 counts as one character).
std::size_t characters(std::string_view text, Encoding e);
// The number of bytes of `text` that `n` characters in encoding `e` cover,
// never ending inside a character.
std::size_t bytes_for(std::string_view text, std::size_t n, Encoding e);

}  // namespace lsp
