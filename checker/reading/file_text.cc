/*
 * Reads a file block by block through the text layer into a string and turns a failed open or read
 * into a message.
 */
#include "checker/reading/file_text.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "reader/text_stream.h"

namespace {
constexpr std::size_t kReadBlock = 65536;
}  // namespace

bool read_file_text(const std::string &name, long long upto, std::string &text, std::string &error) {
  FILE *fp = open_text_file(name.c_str());
  if (fp == nullptr) {
    error = std::string("cannot open the file: ") + std::strerror(errno);
    return false;
  }
  text.clear();
  struct stat st;
  if (upto < 0 && stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode)) text.reserve(static_cast<std::size_t>(st.st_size));
  char block[kReadBlock];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, fp)) > 0) {
    text.append(block, got);
    const long long size = static_cast<long long>(text.size());
    // The search starts at `upto`: with `upto` 10 and the next newline at 70000, the first 65536
    // bytes don't suffice and another block is read.
    if (upto >= 0 && size > upto && text.find('\n', static_cast<std::size_t>(upto)) != std::string::npos) break;
  }
  const bool failed = std::ferror(fp) != 0;
  // Saved before fclose(), which may change errno.
  const int saved = errno;
  std::fclose(fp);
  if (failed) {
    error = std::string("cannot read the file: ") + std::strerror(saved);
    return false;
  }
  return true;
}
