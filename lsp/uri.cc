/*
 * Converts between file URIs and paths byte by byte: one way strips scheme and host and decodes
 * escapes, the other escapes each byte outside a small plain set. An empty path is how a URI is
 * refused.
 */
#include "lsp/uri.h"

#include <cctype>

namespace lsp {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string path_of_uri(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  if (uri.substr(0, kScheme.size()) != kScheme) return {};
  uri.remove_prefix(kScheme.size());
  // file://host/path: only the local host has paths here.
  const std::size_t slash = uri.find('/');
  if (slash == std::string_view::npos) return {};
  const std::string_view host = uri.substr(0, slash);
  if (!host.empty() && host != "localhost") return {};
  uri.remove_prefix(slash);
  std::string path;
  for (std::size_t i = 0; i < uri.size(); ++i) {
    // Both hex digits must be there: %41 becomes A (4 * 16 + 1 = 65), while a cut or malformed
    // escape is kept as written.
    if (uri[i] == '%' && i + 2 < uri.size() && hex_value(uri[i + 1]) >= 0 && hex_value(uri[i + 2]) >= 0) {
      const char c = static_cast<char>(hex_value(uri[i + 1]) * 16 + hex_value(uri[i + 2]));
      // A NUL cannot stand in a path.
      if (c == '\0') return {};
      path.push_back(c);
      i += 2;
    } else if (uri[i] == '?' || uri[i] == '#') {
      // A query or fragment ends the path; an escaped %3F is decoded above and does not.
      break;
    } else {
      path.push_back(uri[i]);
    }
  }
  return path;
}

std::string uri_of_path(std::string_view path) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const char c : path) {
    // isalnum needs a value in the range of unsigned char, and a negative char would index kDigits
    // out of bounds.
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri.push_back(c);
    } else {
      uri.push_back('%');
      uri.push_back(kDigits[u >> 4]);
      uri.push_back(kDigits[u & 0xF]);
    }
  }
  return uri;
}

}  // namespace lsp
