// lumencheck's diagnostics as the protocol's: severity, range, code, the
// page that explains the code, the hint, and the second places.
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "lsp/features.h"
#include "lsp/protocol.h"
#include "lsp/replies.h"
#include "lsp/uri.h"

namespace lsp {

namespace {

int severity_of(lumen::Severity s) {
  switch (s) {
    case lumen::Severity::error:
      return kError;
    case lumen::Severity::warning:
      return kWarning;
    case lumen::Severity::note:
      break;
  }
  return kInformation;
}

bool exists(const char *path) {
  struct stat st;
  return stat(path, &st) == 0;
}

// Where the codes are explained: the installed page, else the one of the
// source tree the server was built from.
const std::string &codes_page() {
  static const std::string page = uri_of_path(exists(LUMENLS_CODES_PAGE) ? LUMENLS_CODES_PAGE : LUMENLS_CODES_SOURCE) +
                                  "#the-codes";
  return page;
}

json range_of(Context &c, const lumen::Place &begin, const lumen::Place &end) {
  // The file as a whole: its first position.
  if (begin.line == 0) return range_json(c.document, 0, 0, c.encoding);
  return range_json(c.document, offset_of(c, begin), offset_of(c, end), c.encoding);
}

}  // namespace

std::size_t offset_of(const Context &c, const lumen::Place &p) {
  if (p.offset < 0) return 0;
  return std::min(static_cast<std::size_t>(p.offset), c.document.text().size());
}

json diagnostic_json(Context &c, const lumen::Diagnostic &d) {
  std::string message = d.message;
  if (!d.hint.empty()) message.append("\nhint: ").append(d.hint);
  json out = {{"range", range_of(c, d.begin, d.end)},
              {"severity", severity_of(d.severity)},
              {"code", d.code},
              {"codeDescription", {{"href", codes_page()}}},
              {"source", "lumencheck"},
              {"message", std::move(message)}};
  if (!d.related.empty() && c.client.related_information) {
    json related = json::array();
    for (const lumen::Related &r : d.related)
      related.push_back({{"location", {{"uri", c.document.uri()}, {"range", range_of(c, r.begin, r.end)}}},
                         {"message", r.message}});
    out["relatedInformation"] = std::move(related);
  }
  return out;
}

json diagnostics(Context &c) {
  json list = json::array();
  for (const lumen::Diagnostic &d : c.readings.check().diagnostics) list.push_back(diagnostic_json(c, d));
  return list;
}

}  // namespace lsp
