#include "lsp/framing.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace lsp {

namespace {

constexpr std::string_view kLengthName = "content-length:";

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where the header block ends (just past its empty line), or npos.  Lines
// end with CR LF; a bare LF is taken too.
std::size_t header_end(std::string_view text) {
  for (std::size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1)) {
    const std::size_t next = i + 1;
    if (next < text.size() && text[next] == '\n') return next + 1;
    if (next + 1 < text.size() && text[next] == '\r' && text[next + 1] == '\n') return next + 2;
  }
  return std::string_view::npos;
}

// The position of the field's name in `text`, without regard to case.
std::size_t find_length_name(std::string_view text) {
  const auto it = std::search(text.begin(), text.end(), kLengthName.begin(), kLengthName.end(),
                              [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
  return it == text.end() ? std::string_view::npos : static_cast<std::size_t>(it - text.begin());
}

// The Content-Length of a header block.  The field is looked for anywhere
// on its line: after a body cut short by a wrong length, the rest of that
// body runs into the next header's first line.
bool content_length(std::string_view header, std::size_t &length, std::string &why) {
  const std::size_t at = find_length_name(header);
  if (at == std::string_view::npos) {
    why = "the header has no Content-Length";
    return false;
  }
  std::size_t i = at + kLengthName.size();
  while (i < header.size() && (header[i] == ' ' || header[i] == '\t')) ++i;
  std::size_t j = i;
  while (j < header.size() && std::isdigit(static_cast<unsigned char>(header[j]))) ++j;
  std::size_t k = j;
  while (k < header.size() && (header[k] == ' ' || header[k] == '\t' || header[k] == '\r')) ++k;
  if (i == j || (k < header.size() && header[k] != '\n')) {
    why = "the Content-Length is not a number of bytes";
    return false;
  }
  // Beyond the size_t range: as good as too large.
  const auto [end, error] = std::from_chars(header.data() + i, header.data() + j, length);
  if (error != std::errc{}) length = static_cast<std::size_t>(-1);
  (void)end;
  return true;
}

}  // namespace

std::size_t json_value_end(std::string_view text, bool &too_deep) {
  too_deep = false;
  std::size_t i = 0;
  while (i < text.size() && blank(text[i])) ++i;
  if (i == text.size() || (text[i] != '{' && text[i] != '[')) return std::string_view::npos;
  int depth = 0;
  bool in_string = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '{' || c == '[') {
      if (++depth > kMaxNesting) {
        too_deep = true;
        return std::string_view::npos;
      }
    } else if (c == '}' || c == ']') {
      if (--depth == 0) return i + 1;
    }
  }
  return std::string_view::npos;
}

std::string frame(std::string_view body) {
  std::string out = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  out.append(body);
  return out;
}

void FrameReader::feed(std::string_view bytes) {
  if (state_ == State::skipping) {
    const std::size_t n = std::min(skip_left_, bytes.size());
    skip_left_ -= n;
    bytes.remove_prefix(n);
    if (skip_left_ > 0) return;
    state_ = State::header;
  }
  buffer_.append(bytes);
  if (state_ == State::header) parse_headers();
  else take_body();
}

void FrameReader::parse_headers() {
  while (state_ == State::header && !buffer_.empty()) {
    const std::size_t end = header_end(buffer_);
    if (end == std::string::npos) {
      if (buffer_.size() > kMaxHeaderSize) resync("a header longer than " + std::to_string(kMaxHeaderSize) + " bytes");
      return;
    }
    std::size_t length = 0;
    std::string why;
    const bool known = content_length(std::string_view(buffer_).substr(0, end), length, why);
    buffer_.erase(0, end);
    if (!known) {
      ready_.push_back({Frame::bad_header, why});
      continue;
    }
    if (length > kMaxBodySize) {
      // Said at once: the client may wait for the answer before it sends the rest.
      ready_.push_back({Frame::too_large, {}});
      state_ = State::skipping;
      skip_left_ = length;
      std::string rest;
      rest.swap(buffer_);
      feed(rest);
      return;
    }
    body_length_ = length;
    // Room for the whole body at once: no copy as it grows.
    buffer_.reserve(length);
    state_ = State::body;
    take_body();
  }
}

void FrameReader::take_body() {
  if (buffer_.size() < body_length_) return;
  if (buffer_.size() == body_length_) {
    // The usual case, a large document's message not copied again.
    ready_.push_back({Frame::message, std::move(buffer_)});
    buffer_.clear();
  } else {
    ready_.push_back({Frame::message, buffer_.substr(0, body_length_)});
    buffer_.erase(0, body_length_);
  }
  state_ = State::header;
  parse_headers();
}

// Keeps the bytes from the next line that names a Content-Length, or none.
void FrameReader::resync(std::string reason) {
  ready_.push_back({Frame::bad_header, std::move(reason)});
  const std::size_t at = find_length_name(std::string_view(buffer_).substr(1));
  if (at == std::string::npos) {
    // The name may be arriving: keep what could be its start.
    buffer_.erase(0, buffer_.size() - std::min(buffer_.size(), kLengthName.size()));
  } else {
    buffer_.erase(0, at + 1);
  }
}

bool FrameReader::quiet() {
  if (buffer_.empty() || state_ == State::skipping) return false;
  bool too_deep = false;
  const std::size_t end = json_value_end(buffer_, too_deep);
  if (end == std::string::npos) {
    if (state_ != State::header) return false;
    // Bytes that begin no header, and no more coming: said, and passed over.
    const bool blank_only = buffer_.find_first_not_of(" \t\r\n") == std::string::npos;
    const bool header_begun = find_length_name(buffer_) != std::string::npos;
    if (!blank_only && !header_begun) ready_.push_back({Frame::bad_header, "bytes that are no message"});
    if (!header_begun) buffer_.clear();
    return !blank_only && !header_begun;
  }
  if (state_ == State::header) {
    // A message sent without its header: said, and passed over.
    ready_.push_back({Frame::bad_header, "a message without a Content-Length header"});
  } else {
    ready_.push_back({Frame::message, buffer_.substr(0, end)});
  }
  buffer_.erase(0, end);
  state_ = State::header;
  parse_headers();
  return true;
}

Frame FrameReader::next() {
  Frame f = std::move(ready_[ready_at_++]);
  if (ready_at_ == ready_.size()) {
    ready_.clear();
    ready_at_ = 0;
  }
  return f;
}

}  // namespace lsp
