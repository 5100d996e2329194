// File URIs and the paths they name.
#pragma once

#include <string>
#include <string_view>

namespace lsp {

// The path of a file: URI (percent escapes decoded), or empty for any other URI.
std::string path_of_uri(std::string_view uri);
// The file: URI of an absolute path.
std::string uri_of_path(std::string_view path);

}  // namespace lsp
