/*
 * Serves a heap-held copy of the bytes as a stdio stream through fopencookie: open hands the
 * Source to the stream, read_some fills each read from it, and close_source frees it at fclose.
 */
#include "tests/support/chunked_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/types.h>

namespace chunked {
namespace {

struct Source {
  std::string data;
  std::vector<size_t> sizes;
  size_t fail_at;
  size_t pos = 0;
  size_t next = 0;
};

ssize_t read_some(void *cookie, char *buf, size_t size) {
  Source &s = *static_cast<Source *>(cookie);
  size_t n = std::min(size, s.data.size() - s.pos);
  if (!s.sizes.empty()) {
    n = std::min(n, s.sizes[s.next]);
    s.next = (s.next + 1) % s.sizes.size();
  }
  // With 10 bytes, fail_at 4 and a read of 8, the first read gives 4 bytes and the next fails. An
  // offset at or past the end never triggers.
  if (s.fail_at != kNever && s.pos + n >= s.fail_at && s.fail_at < s.data.size()) {
    // Deliver what lies before the fault, then fail every later read.
    n = s.fail_at > s.pos ? s.fail_at - s.pos : 0;
    if (n == 0) {
      errno = EIO;
      return -1;
    }
  }
  std::memcpy(buf, s.data.data() + s.pos, n);
  s.pos += n;
  return static_cast<ssize_t>(n);
}

int close_source(void *cookie) {
  delete static_cast<Source *>(cookie);
  return 0;
}

}  // namespace

FILE *open(std::string data, std::vector<size_t> sizes, size_t fail_at) {
  // A size of 0 would make a read return 0, which stdio takes as end of file.
  for (size_t &s : sizes) s = std::max<size_t>(s, 1);
  auto *source = new Source{std::move(data), std::move(sizes), fail_at};
  cookie_io_functions_t io{};
  io.read = read_some;
  io.close = close_source;
  FILE *f = fopencookie(source, "r", io);
  // Without a stream, close_source will never run, so the Source is freed here.
  if (f == nullptr) delete source;
  return f;
}

}  // namespace chunked
