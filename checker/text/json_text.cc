#include "checker/text/json_text.h"

#include <algorithm>
#include <charconv>

#include <nlohmann/json.hpp>

namespace {

// A closure rather than a function, so that the scans below call no function per byte.
constexpr auto printable = [](char c) { return c >= ' ' && c <= '~'; };

}  // namespace

void append_json_string(std::string &out, std::string_view text) {
  // Printable ASCII is written as it is, the quote and the backslash after
  // a backslash: most texts need nothing more, and no value is built.
  if (!std::all_of(text.begin(), text.end(), printable)) {
    out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return;
  }
  out += '"';
  // The runs between quotes and backslashes are copied whole.
  std::size_t from = 0;
  for (std::size_t quote = text.find('"'), backslash = text.find('\\');;) {
    const std::size_t at = std::min(quote, backslash);
    if (at == text.npos) break;
    out.append(text, from, at - from);
    out += '\\';
    out += text[at];
    from = at + 1;
    if (at == quote)
      quote = text.find('"', from);
    else
      backslash = text.find('\\', from);
  }
  out.append(text, from);
  out += '"';
}

void append_json_integer(std::string &out, long long value) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}
