#include "output/shown_name.h"

#include <cstddef>

namespace {

constexpr char kHex[] = "0123456789abcdef";

void append_escape(std::string &out, unsigned char byte) {
  switch (byte) {
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default:
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
  }
}

bool is_continuation(unsigned char byte) { return (byte & 0xc0) == 0x80; }

// The length of the well-formed UTF-8 character at the start of `text`
// (no overlong form, no surrogate, nothing beyond U+10FFFF), or 0.
std::size_t utf8_length(std::string_view text) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = at(0);
  std::size_t length;
  unsigned char low = 0x80, high = 0xbf;  // the second byte's range
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (text.size() < length || at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (!is_continuation(at(i))) return 0;
  return length;
}

bool is_c0_control(unsigned char byte) { return byte < 0x20 || byte == 0x7f; }

}  // namespace

std::string shown_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    const unsigned char byte = static_cast<unsigned char>(name[i]);
    if (byte < 0x80) {
      if (is_c0_control(byte))
        append_escape(out, byte);
      else
        out += static_cast<char>(byte);
      ++i;
      continue;
    }
    const std::size_t length = utf8_length(name.substr(i));
    if (length == 0) {
      // Not UTF-8: a byte of the C1 range would be a control to a terminal
      // that reads bytes as characters; the others are letters there.
      if (byte <= 0x9f)
        append_escape(out, byte);
      else
        out += static_cast<char>(byte);
      ++i;
      continue;
    }
    // U+0080 to U+009F, the C1 controls, are 0xc2 0x80 to 0xc2 0x9f.
    if (byte == 0xc2 && static_cast<unsigned char>(name[i + 1]) <= 0x9f) {
      append_escape(out, byte);
      append_escape(out, static_cast<unsigned char>(name[i + 1]));
    } else {
      out.append(name.substr(i, length));
    }
    i += length;
  }
  return out;
}
