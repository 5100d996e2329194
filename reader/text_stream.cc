#include "reader/text_stream.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "reader/input_limit.h"

namespace {

// The text layer reads from one of two raw inputs, through the same few
// operations: a stream given to wrap_text_stream, or a file that
// open_text_file opened, read through its descriptor alone. The file needs
// no stream of its own: the wrapper above it buffers.

// A file's descriptor, read as fread reads an unbuffered stream: each
// block until it is full, the file ends or a read fails. The end and the
// failure stick, so that nothing is read after them.
struct FileInput {
  int fd;
  const char *name;
  void (*refused)(const char *name);
  unsigned long long room;  // bytes the limit still lets in
  bool ended = false;
  bool failed = false;
  bool over_limit = false;
  int held = EOF;  // a byte read ahead and given back
  FileInput *before = nullptr, *after = nullptr;  // on the list of open inputs
};

bool last_over_limit = false;

// Every open input, so that one whose stream is never closed (a syntax
// error ends the process at once) is still held, and no leak checker
// reports it.
FileInput *open_inputs = nullptr;

FileInput *new_input(int fd, const char *name, void (*refused)(const char *)) {
  const unsigned long long room = max_input();
  FileInput *raw = new FileInput{fd, name, refused, room};
  raw->after = open_inputs;
  if (open_inputs != nullptr) open_inputs->before = raw;
  open_inputs = raw;
  return raw;
}

bool has_failed(FILE *raw) { return ferror(raw) != 0; }
void report_failure(FILE *) {}
bool has_ended(FILE *raw) { return feof(raw) != 0; }
size_t read_block(FILE *raw, char *buf, size_t size) { return fread(buf, 1, size, raw); }
int next_byte(FILE *raw) { return getc(raw); }
void give_back(FILE *raw, int byte) { ungetc(byte, raw); }
int close_raw(FILE *raw) { return fclose(raw); }

// The file holds more than the limit: nothing more is read of it. The
// bytes before the limit still go to the scanner; the refusal is said where
// the read that fails comes, after them.
void refuse(FileInput *raw) {
  raw->failed = true;
  raw->over_limit = true;
  last_over_limit = true;
}

bool has_failed(const FileInput *raw) { return raw->failed; }
void report_failure(FileInput *raw) {
  if (!raw->over_limit) return;
  if (raw->refused != nullptr) raw->refused(raw->name);
  raw->refused = nullptr;  // said once
  errno = EFBIG;
}
bool has_ended(const FileInput *raw) { return raw->ended; }
size_t read_block(FileInput *raw, char *buf, size_t size) {
  size_t got = 0;
  if (raw->held != EOF) {
    buf[got++] = static_cast<char>(raw->held);
    raw->held = EOF;
  }
  while (got < size && !raw->ended && !raw->failed) {
    // One byte beyond the limit tells a file of exactly that size from a longer one.
    size_t want = size - got;
    if (want > raw->room) want = static_cast<size_t>(raw->room) + 1;
    const ssize_t n = read(raw->fd, buf + got, want);
    if (n > 0 && static_cast<unsigned long long>(n) > raw->room) {
      got += static_cast<size_t>(raw->room);
      raw->room = 0;
      refuse(raw);
    } else if (n > 0) {
      got += static_cast<size_t>(n);
      raw->room -= static_cast<unsigned long long>(n);
    } else if (n == 0) {
      raw->ended = true;
    } else {
      raw->failed = true;
    }
  }
  return got;
}
int next_byte(FileInput *raw) {
  char byte;
  return read_block(raw, &byte, 1) == 1 ? static_cast<unsigned char>(byte) : EOF;
}
void give_back(FileInput *raw, int byte) { raw->held = byte; }
int close_raw(FileInput *raw) {
  const int closed = close(raw->fd);
  (raw->before != nullptr ? raw->before->after : open_inputs) = raw->after;
  if (raw->after != nullptr) raw->after->before = raw->before;
  delete raw;  // GCOVR_EXCL_BR_LINE: the compiler tests the pointer for null; it never is
  return closed;
}

// Reads a block and drops every CR that precedes an LF. A CR at the end of
// the block is settled by one byte of lookahead, so a pair split across
// two reads is still one line end.
template <typename Raw>
ssize_t read_text(void *cookie, char *buf, size_t size) {
  Raw *raw = static_cast<Raw *>(cookie);
  if (size == 0) return 0;  // GCOVR_EXCL_BR_LINE: the C library never asks a cookie stream for no bytes
  // Once the raw input has failed, keep failing rather than read past the fault.
  if (has_failed(raw)) {
    report_failure(raw);
    return -1;
  }
  // Nor read again once it has ended: fread would, and the input holds no
  // more (the end-of-file indicator is sticky, as for getc).
  if (has_ended(raw)) return 0;
  size_t got = read_block(raw, buf, size);
  if (got == 0) {
    if (!has_failed(raw)) return 0;
    report_failure(raw);
    return -1;
  }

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
    int next = next_byte(raw);
    if (next == '\n')
      buf[kept - 1] = '\n';
    else if (next != EOF)
      give_back(raw, next);
  }
  return static_cast<ssize_t>(kept);
}

template <typename Raw>
int close_text(void *cookie) {
  return close_raw(static_cast<Raw *>(cookie));
}

template <typename Raw>
FILE *wrap(Raw *raw) {
  cookie_io_functions_t io{};
  io.read = read_text<Raw>;
  io.close = close_text<Raw>;
  return fopencookie(raw, "r", io);
}

}  // namespace

FILE *wrap_text_stream(FILE *raw) { return wrap(raw); }

FILE *open_text_file(const char *name, void (*refused)(const char *name)) {
  last_over_limit = false;
  // What fopen(name, "rt") opens, without a stream: the platform makes no
  // difference between text and binary files.
  const int fd = open(name, O_RDONLY);
  if (fd < 0) return nullptr;
  FileInput *raw = new_input(fd, name, refused);
  FILE *text = wrap(raw);
  if (text == nullptr) {  // GCOVR_EXCL_BR_LINE: fopencookie fails only when the C library's own allocation does, which the tests' wrappers cannot reach
    int saved = errno;
    close_raw(raw);
    errno = saved;
  }
  return text;
}

bool text_file_over_limit() { return last_over_limit; }
