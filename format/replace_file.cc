/*
 * Reads a file whole into memory and puts new bytes in place of an existing one, handing the
 * writing and the final swap to ReplacementFile; failures come back as false with a text.
 */
#include "format/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "output/replacement_file.h"

namespace layout {

namespace {

// Reads errno, so nothing that may change it can come between the failed call and this one.
bool fail(std::string &error, const char *what) {
  error = std::string(what) + ": " + std::strerror(errno);
  return false;
}

}  // namespace

bool replace_file(const std::string &name, std::string_view bytes, std::string &error) {
  // Only a file that is there is replaced.
  struct stat st;
  if (stat(name.c_str(), &st) != 0) return fail(error, "cannot look at the file");
  ReplacementFile file(name.c_str());
  // Without a stream the write is skipped, and commit alone decides the result.
  if (file.stream() != nullptr && fwrite(bytes.data(), 1, bytes.size(), file.stream()) != bytes.size())
    file.write_failed();
  return file.commit(error) == 0;
}

bool read_whole_file(const std::string &name, std::string &bytes, std::string &error) {
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(error, "cannot open the file");
  bytes.clear();
  char chunk[65536];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // close may overwrite errno, which fail still needs.
      const int saved = errno;
      close(fd);
      errno = saved;
      return fail(error, "cannot read the file");
    }
    if (n == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  close(fd);
  return true;
}

}  // namespace layout
