#include "app/text_stream.h"

#include <cerrno>
#include <cstring>
#include <sys/types.h>

namespace {

FILE *raw_of(void *cookie) { return static_cast<FILE *>(cookie); }

// Reads a block and drops every CR that precedes an LF. A CR at the end of
// the block is settled by one byte of lookahead, so a pair split across
// two reads is still one line end.
ssize_t read_text(void *cookie, char *buf, size_t size) {
  FILE *raw = raw_of(cookie);
  if (size == 0) return 0;  // GCOVR_EXCL_BR_LINE: the C library never asks a cookie stream for no bytes
  // Once the raw stream has failed, keep failing rather than read past the fault.
  if (ferror(raw)) return -1;
  // Nor read again once it has ended: fread would, and the stream holds no
  // more (the end-of-file indicator is sticky, as for getc).
  if (feof(raw)) return 0;
  size_t got = fread(buf, 1, size, raw);
  if (got == 0) return ferror(raw) ? -1 : 0;

  const bool ends_with_cr = buf[got - 1] == '\r';
  // Most files have no CR at all; their blocks pass through untouched.
  const void *first_cr = memchr(buf, '\r', got);
  if (first_cr == nullptr) return static_cast<ssize_t>(got);
  size_t kept = static_cast<size_t>(static_cast<const char *>(first_cr) - buf);
  for (size_t i = kept; i < got; ++i) {
    if (buf[i] == '\r' && i + 1 < got && buf[i + 1] == '\n') continue;
    buf[kept++] = buf[i];
  }
  if (ends_with_cr) {
    int next = getc(raw);
    if (next == '\n')
      buf[kept - 1] = '\n';
    else if (next != EOF)
      ungetc(next, raw);
  }
  return static_cast<ssize_t>(kept);
}

int close_text(void *cookie) { return fclose(raw_of(cookie)); }

}  // namespace

FILE *wrap_text_stream(FILE *raw) {
  cookie_io_functions_t io{};
  io.read = read_text;
  io.close = close_text;
  return fopencookie(raw, "r", io);
}

FILE *open_text_file(const char *name) {
  FILE *raw = fopen(name, "rt");
  if (raw == nullptr) return nullptr;
  // The wrapper above it buffers: the raw stream reads straight into the
  // wrapper's blocks, and the C library neither asks the file's block size
  // (an fstat per file) nor allocates a buffer for it.
  setvbuf(raw, nullptr, _IONBF, 0);
  FILE *text = wrap_text_stream(raw);
  if (text == nullptr) {  // GCOVR_EXCL_BR_LINE: fopencookie fails only when the C library's own allocation does, which the tests' wrappers cannot reach
    int saved = errno;
    fclose(raw);
    errno = saved;
  }
  return text;
}
