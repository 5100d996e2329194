#include "format/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace layout {

namespace {

bool fail(std::string &error, const char *what) {
  error = std::string(what) + ": " + std::strerror(errno);
  return false;
}

}  // namespace

bool replace_file(const std::string &name, std::string_view bytes, std::string &error) {
  char resolved[PATH_MAX];
  const std::string target = realpath(name.c_str(), resolved) != nullptr ? resolved : name;
  struct stat st;
  if (stat(target.c_str(), &st) != 0) return fail(error, "cannot look at the file");
  std::string temporary = target + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return fail(error, "cannot create a file beside it");
  bool ok = fchmod(fd, st.st_mode & 07777) == 0 || errno == EPERM;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<std::size_t>(n);
  }
  if (ok) ok = fsync(fd) == 0;
  const int saved = errno;
  if (close(fd) != 0 && ok) ok = false;
  if (ok && rename(temporary.c_str(), target.c_str()) == 0) return true;
  if (ok) fail(error, "cannot rename the new file over the old");
  else {
    errno = saved;
    fail(error, "cannot write the new file");
  }
  unlink(temporary.c_str());
  return false;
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
