// The canonical layout of one configuration text: formatting a text that
// converts gives the same simulator input file byte for byte, or leaves it
// as it is only for a quote left open; formatting again changes nothing;
// the replacements make the formatted text from the text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/lumen.h"
#include "format/format.h"

namespace {

void require(bool ok, const char *what) {
  if (ok) return;
  std::fprintf(stderr, "formatting breaks: %s\n", what);
  std::abort();
}

std::string applied(const std::string &text, const std::vector<layout::Replacement> &replacements) {
  std::string out;
  std::size_t from = 0;
  for (const layout::Replacement &r : replacements) {
    require(r.begin >= from && r.end >= r.begin && r.end <= text.size(), "replacements in order, inside the text");
    out.append(text, from, r.begin - from).append(r.text);
    from = r.end;
  }
  return out.append(text, from, std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  const lumen::ConvertResult before = lumen::convert(text);
  const layout::Formatted f = layout::format(text);
  if (!before.ok()) {
    require(!f.ok && !f.reason.empty(), "a file that does not convert left as it is, with the reason");
    return 0;
  }
  if (!f.ok) {
    require(f.reason.find("quote") != std::string::npos, "only a quote left open keeps a file from its layout");
    return 0;
  }
  const lumen::ConvertResult after = lumen::convert(f.text);
  require(after.ok() && after.input_file == before.input_file, "the same input file");
  require(applied(text, f.replacements) == f.text, "the replacements make the formatted text");
  const layout::Formatted again = layout::format(f.text);
  require(again.ok && again.text == f.text && !again.changed(), "formatting formatted text changes nothing");
  return 0;
}
