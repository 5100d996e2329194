// C streams over memory: a configuration's bytes read as a file's, and what
// a writer prints kept as text.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace lumen {

// A stream that collects what is written to it.
class OutputText {
 public:
  OutputText();
  ~OutputText();
  OutputText(const OutputText &) = delete;
  OutputText &operator=(const OutputText &) = delete;

  // Null when no memory was left for it.
  FILE *stream() const { return stream_; }
  // Everything written so far; the stream stays open.
  std::string text();

 private:
  FILE *stream_ = nullptr;
  char *data_ = nullptr;
  std::size_t size_ = 0;
};

// A stream that reads `bytes`, which must outlive it; an empty text is at
// its end from the start.  Null when it could not be made.
FILE *open_bytes(std::string_view bytes);

}  // namespace lumen
