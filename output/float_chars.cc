#include "output/float_chars.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace float_chars {
namespace {

// Copies `text` to [first, last) as std::to_chars would write it.
std::to_chars_result put(char *first, char *last, const std::string &text) {
  if (text.size() > static_cast<std::size_t>(last - first)) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

template <typename... Args>
std::string printed(const char *format, Args... args) {
  const int length = std::snprintf(nullptr, 0, format, args...);
  std::string text(static_cast<std::size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, format, args...);
  return text;
}

// The fewest significant digits that read back to `magnitude` (finite and
// above zero), and the power of ten of the first.
struct Digits {
  std::string digits;
  int exponent = 0;
};

Digits from_scientific(const std::string &text) {
  Digits d;
  const std::size_t e = text.find('e');
  for (std::size_t i = 0; i < e; ++i)
    if (text[i] != '.') d.digits += text[i];
  d.exponent = std::atoi(text.c_str() + e + 1);
  return d;
}

// One unit more in the last digit, a carry out of the first making "1" of
// the next power of ten.
Digits next_up(Digits d) {
  std::size_t i = d.digits.size();
  while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
  if (i == 0) return {"1", d.exponent + 1};
  ++d.digits[i - 1];
  return d;
}

std::string scientific_text(const Digits &d) {
  std::string text = d.digits.substr(0, 1);
  if (d.digits.size() > 1) text += "." + d.digits.substr(1);
  const int e = d.exponent < 0 ? -d.exponent : d.exponent;
  text += d.exponent < 0 ? "e-" : "e+";
  if (e < 10) text += '0';
  return text + std::to_string(e);
}

bool reads_back(const Digits &d, double magnitude) {
  return std::strtod(scientific_text(d).c_str(), nullptr) == magnitude;
}

Digits shortest_digits(double magnitude) {
  for (int decimals = 0;; ++decimals) {
    const Digits rounded = from_scientific(printed("%.*e", decimals, magnitude));
    if (reads_back(rounded, magnitude)) return rounded;
    // Next to a power of two the doubles below are twice as close as those
    // above, so the nearest decimal may fall short where the one above it
    // still reads back.
    const Digits above = next_up(rounded);
    if (reads_back(above, magnitude)) return above;
  }
}

}  // namespace

std::to_chars_result shortest_by_printf(char *first, char *last, double value) {
  if (!std::isfinite(value)) return put(first, last, printed("%g", value));
  const std::string sign = std::signbit(value) ? "-" : "";
  if (value == 0) return put(first, last, sign + "0");
  const double magnitude = std::fabs(value);
  const Digits d = shortest_digits(magnitude);
  const int n = static_cast<int>(d.digits.size());
  std::string fixed;
  if (d.exponent >= n)
    // Trailing zeros stand for digits of the value itself: the whole number
    // is written exactly, as printf writes it.
    fixed = printed("%.0f", magnitude);
  else if (d.exponent >= 0)
    fixed = d.digits.substr(0, static_cast<std::size_t>(d.exponent) + 1) +
            (d.exponent + 1 < n ? "." + d.digits.substr(static_cast<std::size_t>(d.exponent) + 1) : "");
  else
    fixed = "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
  const std::string scientific = scientific_text(d);
  return put(first, last, sign + (fixed.size() <= scientific.size() ? fixed : scientific));
}

std::to_chars_result fixed_by_printf(char *first, char *last, double value, int decimals) {
  return put(first, last, printed("%.*f", decimals, value));
}

std::to_chars_result general_by_printf(char *first, char *last, double value, int digits) {
  return put(first, last, printed("%.*g", digits, value));
}

}  // namespace float_chars
