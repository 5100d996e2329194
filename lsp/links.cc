// Document links: a segmentation file's name opens the file when it lies
// beside the configuration.
#include <sys/stat.h>

#include "lang/lexmod.h"
#include "lsp/features.h"
#include "lsp/outline.h"
#include "lsp/uri.h"

namespace lsp {

// Looks only for a SEGFILE token followed directly by a STRING, wherever the pair stands. A
// document whose URI gives no path gets no links.
std::vector<Link> document_links(Context &c) {
  std::vector<Link> links;
  const std::string path = path_of_uri(c.document.uri());
  if (path.empty()) return links;
  // The slash is kept, so /a/b.cfg gives /a/; without one, npos + 1 wraps to 0 and the folder is
  // empty.
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  const auto &tokens = c.readings.lexed().tokens;
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    if (tokens[i].code != SEGFILE || tokens[i + 1].code != STRING) continue;
    const lumen::Token &name = tokens[i + 1];
    std::string file = text_of(c, i + 1);
    std::size_t begin = name.span.begin, end = name.span.end;
    if (name.quoted) {
      // Both quotes go, and the range shrinks with them, so the link covers the bare name.
      file = file.substr(1, file.size() - 2);
      ++begin;
      --end;
    }
    const std::string target = !file.empty() && file[0] == '/' ? file : folder + file;
    struct stat st;
    if (file.empty() || stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    links.push_back({{begin, end}, uri_of_path(target), target});
  }
  return links;
}

}  // namespace lsp
