// A full disk, chosen from outside. Linked into a copy of a program with
// -Wl,--wrap=fwrite, it lets the program's own fwrite calls to files other
// than standard output and standard error write LUMENPREP_DISK_FULL_AFTER
// bytes in all, passed on to the file at once, and fail beyond them with
// ENOSPC, as a disk that fills up in the middle of an output does.
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

extern "C" size_t __real_fwrite(const void *data, size_t size, size_t n, FILE *stream);

namespace {

long long room = -1;  // bytes left; -1: not read yet, -2: no limit

bool limited() {
  if (room == -1) {
    const char *after = std::getenv("LUMENPREP_DISK_FULL_AFTER");
    room = after != nullptr ? std::atoll(after) : -2;
  }
  return room >= 0;
}

}  // namespace

extern "C" size_t __wrap_fwrite(const void *data, size_t size, size_t n, FILE *stream) {
  if (stream == stdout || stream == stderr || size == 0 || !limited()) return __real_fwrite(data, size, n, stream);
  const size_t fits = static_cast<size_t>(room) / size < n ? static_cast<size_t>(room) / size : n;
  const size_t written = __real_fwrite(data, size, fits, stream);
  room -= static_cast<long long>(written * size);
  if (written < n) {
    std::fflush(stream);  // what fitted is on the disk, as a partial output is
    errno = ENOSPC;
  }
  return written;
}
