#include "core/memory_streams.h"

#include <cstdlib>

namespace lumen {

OutputText::OutputText() : stream_(open_memstream(&data_, &size_)) {}

OutputText::~OutputText() {
  if (stream_ != nullptr) std::fclose(stream_);
  std::free(data_);
}

std::string OutputText::text() {
  if (stream_ == nullptr || std::fflush(stream_) != 0) return {};
  return std::string(data_, size_);
}

FILE *open_bytes(std::string_view bytes) {
  // A stream over no bytes at all cannot be made: one byte, read at once.
  static char nothing[1];
  if (bytes.empty()) {
    FILE *fp = fmemopen(nothing, 1, "r");
    if (fp != nullptr) std::fgetc(fp);
    return fp;
  }
  return fmemopen(const_cast<char *>(bytes.data()), bytes.size(), "r");
}

}  // namespace lumen
