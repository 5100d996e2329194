#include "core/text_as_read.h"

#include <algorithm>
#include <cstdio>

#include "core/memory_streams.h"
#include "reader/text_stream.h"

namespace lumen {

namespace {
constexpr std::size_t kReadBlock = 65536;
}  // namespace

TextAsRead::TextAsRead(std::string_view given) {
  // Through the very layer that reads files, so that the text is theirs.
  FILE *raw = open_bytes(given);
  FILE *fp = raw != nullptr ? wrap_text_stream(raw) : nullptr;
  if (fp == nullptr) {
    if (raw != nullptr) std::fclose(raw);
    text_.assign(given);  // no memory for the layer: read as it is
    return;
  }
  text_.reserve(given.size());
  char block[kReadBlock];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, fp)) > 0) text_.append(block, got);
  std::fclose(fp);
  for (std::size_t i = 0; i + 1 < given.size(); ++i)
    if (given[i] == '\r' && given[i + 1] == '\n')
      joined_.push_back(static_cast<long long>(i) - static_cast<long long>(joined_.size()));
  if (text_.size() + joined_.size() != given.size()) joined_.clear();  // the layer read otherwise: offsets as they are
}

long long TextAsRead::given_offset(long long at) const {
  if (at < 0) return at;
  // A line end given as CR LF begins at its CR.
  return at + (std::lower_bound(joined_.begin(), joined_.end(), at) - joined_.begin());
}

}  // namespace lumen
