// What the output writers share: the stream written to, with its buffer,
// and the first failure met while writing it.
#pragma once

#include <cstdio>

class CheckedStream {
 public:
  CheckedStream(const CheckedStream &) = delete;
  CheckedStream &operator=(const CheckedStream &) = delete;

  // The stream to write to; nullptr when it could not be opened.
  FILE *stream() const { return out_; }

  // Notes that a write to the stream failed; errno tells why. The first
  // failure's reason is the one reported.
  void write_failed();
  bool failed() const { return error_ != 0; }
  // The first failure's errno value; 0 while there is none.
  int error() const { return error_; }

 protected:
  CheckedStream() = default;
  ~CheckedStream() = default;

  // Notes a failure with this errno value (EIO should it be 0).
  void fail(int error);
  // Gives a stream of a file its buffer before the first write, so that the
  // C library asks nothing about the file (its block size, whether it is a
  // terminal): opening, writing and closing it are all its system calls.
  void give_buffer();

  FILE *out_ = nullptr;

 private:
  int error_ = 0;
  char buffer_[BUFSIZ];
};
