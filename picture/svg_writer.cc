#include "picture/svg_writer.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <utility>

#include "output/float_chars.h"

namespace svg {
namespace {

// Room for the longest fixed-point double (309 integer digits) and its decimals.
constexpr std::size_t kNumberBuffer = 400;

// A written "-0", "-0.0", ... is only noise in a picture.
std::string without_negative_zero(std::string s) {
  // Drops the sign only when nothing but zeros and points follow: "-0.00" becomes "0.00", "-0.01"
  // stays.
  if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("0.", 1) == std::string::npos)
    s.erase(0, 1);
  return s;
}

std::string trim_fraction(std::string s) {
  // Without a point the zeros are significant: "100" must not shrink to "1". "10.00" becomes "10."
  // and then "10".
  if (s.find('.') == std::string::npos) return s;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

bool is_xml_char(uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Length of the well-formed UTF-8 sequence at the start of s and its code
// point, or 0 when the first byte does not begin one.
std::size_t decode(std::string_view s, uint32_t &cp) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  std::size_t len;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  // 0x80 to 0xBF only continue a sequence, and 0xC0 and 0xC1 could only begin overlong forms.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  // A sequence cut off by the end of the input is malformed, and reading on would leave the view.
  if (s.size() < len) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    const unsigned char b = byte(i);
    if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xBF)) return 0;
    // Each further byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  return len;
}

}  // namespace

namespace {

// A coordinate in hundredths, as to_chars rounds it (to nearest from the
// double's exact value, ties to even), into `out`: the text fixed() gives,
// without a string of its own in between.  Result: the end of the text, or
// nullptr where the value is not one of the magnitudes a picture holds.
char *hundredths(char *out, double v) {
  if (!(std::fabs(v) < 0x1p53)) return nullptr;
  if (v == 0) {
    *out = '0';
    return out + 1;
  }
  // |v| = m 2^-k exactly, m < 2^53: m × 100 < 2^60 fits a word.
  int exponent = 0;
  const double f = std::frexp(std::fabs(v), &exponent);
  const std::uint64_t m = static_cast<std::uint64_t>(std::ldexp(f, 53));
  const int k = 53 - exponent;
  std::uint64_t q = 0;
  if (k == 0) {
    q = m * 100;  // from 2^52 on every double is whole: nothing to round
  } else if (k < 64) {
    const std::uint64_t p = m * 100;
    q = p >> k;
    const std::uint64_t rest = p & ((std::uint64_t{1} << k) - 1), half = std::uint64_t{1} << (k - 1);
    q += rest > half || (rest == half && (q & 1) != 0);
  }  // else below 2^-11 after scaling: rounds to 0
  if (q == 0) {
    *out = '0';
    return out + 1;
  }
  if (v < 0) *out++ = '-';
  char digits[20];
  int n = 0;
  for (std::uint64_t whole = q / 100; whole != 0 || n == 0; whole /= 10) digits[n++] = static_cast<char>('0' + whole % 10);
  while (n > 0) *out++ = digits[--n];
  const unsigned cents = static_cast<unsigned>(q % 100);
  if (cents != 0) {
    *out++ = '.';
    *out++ = static_cast<char>('0' + cents / 10);
    if (cents % 10 != 0) *out++ = static_cast<char>('0' + cents % 10);
  }
  return out;
}

}  // namespace

void append_fixed(std::string &out, double v) {
  static_assert(kCoordDecimals == 2);
  std::array<char, 32> buf;
  if (char *end = std::isfinite(v) ? hundredths(buf.data(), v) : nullptr)
    out.append(buf.data(), end);
  else
    out += fixed(v);
}

std::string fixed(double v, int decimals) {
  if (!std::isfinite(v)) return "0";
  if (decimals == 2) {
    std::array<char, 32> short_buf;
    if (char *end = hundredths(short_buf.data(), v)) return std::string(short_buf.data(), end);
  }
  std::array<char, kNumberBuffer> buf;
  const auto [end, ec] =
      float_chars::fixed(buf.data(), buf.data() + buf.size(), v, decimals);
  assert(ec == std::errc());
  return without_negative_zero(trim_fraction(std::string(buf.data(), end)));
}

std::string exact(double v) {
  if (!std::isfinite(v)) return "0";
  std::array<char, kNumberBuffer> buf;
  const auto [end, ec] = float_chars::shortest(buf.data(), buf.data() + buf.size(), v);
  assert(ec == std::errc());
  return without_negative_zero(std::string(buf.data(), end));
}

std::string label(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  std::array<char, kNumberBuffer> buf;
  const auto [end, ec] = float_chars::general(buf.data(), buf.data() + buf.size(), v, kLabelDigits);
  assert(ec == std::errc());
  return without_negative_zero(std::string(buf.data(), end));
}

std::string sanitize(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    uint32_t cp = 0;
    const std::size_t len = decode(bytes, cp);
    if (len == 0) {
      out += kReplacement;
      // Only one byte is skipped, so decoding can resume at the very next one: E2 82 41 gives two
      // replacements and then "A".
      bytes.remove_prefix(1);
      continue;
    }
    // A well-formed sequence of a character XML forbids, such as U+0001, gets one replacement as a
    // whole.
    if (is_xml_char(cp))
      out += bytes.substr(0, len);
    else
      out += kReplacement;
    bytes.remove_prefix(len);
  }
  return out;
}

namespace {

// escape()'s text appended to `out`, with no string of its own in between
// for the plain texts that are nearly all of a picture.
void append_escaped(std::string &out, std::string_view bytes) {
  // Numbers and names, nearly everything written, need nothing done.
  const bool plain = std::all_of(bytes.begin(), bytes.end(), [](char c) {
    return c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"';
  });
  if (plain) {
    out += bytes;
    return;
  }
  for (const char c : sanitize(bytes)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\t':
        out += "&#9;";
        break;
      case '\n':
        out += "&#10;";
        break;
      case '\r':
        out += "&#13;";
        break;
      default:
        out += c;
    }
  }
}

}  // namespace

std::string escape(std::string_view bytes) {
  std::string out;
  append_escaped(out, bytes);
  return out;
}

Writer::Writer() : out_("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") {}

void Writer::finish_start_tag() {
  if (in_start_tag_) out_ += '>';
  in_start_tag_ = false;
}

Writer &Writer::start(std::string_view tag) {
  assert(!tag.empty());
  finish_start_tag();
  // Line breaks between elements, never inside an element holding text,
  // where they would become part of the text.
  if (open_.empty() || !open_.back().has_text) {
    out_ += '\n';
    out_.append(2 * open_.size(), ' ');
  }
  // Must come before the push, while the back of the stack is still the parent.
  if (!open_.empty()) open_.back().has_children = true;
  out_ += '<';
  out_ += tag;
  open_.push_back({std::string(tag), false, false});
  in_start_tag_ = true;
  return *this;
}

Writer &Writer::attr(std::string_view name, std::string_view value) {
  assert(in_start_tag_ && !name.empty());
  out_ += ' ';
  out_ += name;
  out_ += "=\"";
  append_escaped(out_, value);
  out_ += '"';
  return *this;
}

void Writer::open_attr(std::string_view name) {
  assert(in_start_tag_ && !name.empty());
  out_ += ' ';
  out_ += name;
  out_ += "=\"";
}

Writer &Writer::attr(std::string_view name, double value) {
  open_attr(name);
  append_fixed(out_, value);  // digits, a point and a sign: nothing to escape
  out_ += '"';
  return *this;
}

Writer &Writer::attr_exact(std::string_view name, double value) {
  open_attr(name);
  std::array<char, kNumberBuffer> buf;
  // Only a zero writes no digit other than 0, and "-0" is only noise.
  if (std::isfinite(value) && value != 0) {
    const auto [end, ec] = float_chars::shortest(buf.data(), buf.data() + buf.size(), value);
    assert(ec == std::errc());
    out_.append(buf.data(), end);
  } else {
    out_ += '0';
  }
  out_ += '"';
  return *this;
}

Writer &Writer::attr(std::string_view name, int value) { return attr(name, std::to_string(value)); }

Writer &Writer::text(std::string_view bytes) {
  assert(!open_.empty());
  finish_start_tag();
  open_.back().has_text = true;
  append_escaped(out_, bytes);
  return *this;
}

Writer &Writer::end() {
  assert(!open_.empty());
  // A copy, because the pop destroys the entry and its tag is still needed below.
  const Open e = open_.back();
  open_.pop_back();
  // The start tag is still open, so neither child nor text was written. Even an empty text()
  // closes it and leads to a separate end tag.
  if (in_start_tag_) {
    out_ += "/>";
    in_start_tag_ = false;
  } else {
    // The end tag gets its own line only after children alone; beside text, the added whitespace
    // would become content.
    if (e.has_children && !e.has_text) {
      out_ += '\n';
      out_.append(2 * open_.size(), ' ');
    }
    out_ += "</";
    out_ += e.tag;
    out_ += '>';
  }
  if (open_.empty()) out_ += '\n';
  return *this;
}

// The reference is valid only as long as the writer; geometry_picture() returns a copy of the
// string.
const std::string &Writer::document() const {
  assert(open_.empty());
  return out_;
}

std::string Writer::take_document() {
  assert(open_.empty());
  return std::move(out_);
}

}  // namespace svg
