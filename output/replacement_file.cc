#include "output/replacement_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "output/shown_name.h"

namespace {

// The permissions a file created with mode 0666 gets under the umask.
mode_t new_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The file a name reaches: itself, or what its chain of links ends at (a
// link whose file does not exist yet gets it where the link points).
std::string replaced_file(const char *name) {
  struct stat st;
  if (lstat(name, &st) != 0 || !S_ISLNK(st.st_mode)) return name;
  char resolved[PATH_MAX];
  if (realpath(name, resolved) != nullptr) return resolved;
  char link[PATH_MAX];
  const ssize_t n = readlink(name, link, sizeof link - 1);
  if (n <= 0) return name;
  link[n] = '\0';
  if (link[0] == '/') return link;
  const std::string path = name;
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(link) : path.substr(0, slash + 1) + link;
}

std::string temporary_pattern(const std::string &target) {
  const std::size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  return dir + "." + base + ".XXXXXX";
}

}  // namespace

ReplacementFile::ReplacementFile(const char *name) : name_(name), target_(replaced_file(name)) {
  std::string pattern = temporary_pattern(target_);
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    fail(errno);
    return;
  }
  temporary_ = pattern;
  struct stat st;
  const bool exists = stat(target_.c_str(), &st) == 0;
  if (fchmod(fd, exists ? st.st_mode & 07777 : new_file_mode()) != 0) fail(errno);  // GCOVR_EXCL_BR_LINE: the file was just made by this process
  // The owner too, where the process may give it (a file of another user
  // edited by root keeps its owner); elsewhere the file becomes the editor's.
  if (exists && (st.st_uid != geteuid() || st.st_gid != getegid())) (void)!fchown(fd, st.st_uid, st.st_gid);
  out_ = fdopen(fd, "w");
  if (out_ == nullptr) {  // GCOVR_EXCL_BR_LINE: fdopen fails only when its allocation does
    fail(errno);
    close(fd);
    discard();
    return;
  }
  setvbuf(out_, buffer_, _IOFBF, sizeof buffer_);
}

ReplacementFile::~ReplacementFile() {
  if (out_ != nullptr) fclose(out_);
  discard();
}

void ReplacementFile::fail(int error) {
  if (!failed()) error_ = error != 0 ? error : EIO;  // GCOVR_EXCL_BR_LINE: the failures passed here all set errno
}

void ReplacementFile::write_failed() { fail(errno); }

void ReplacementFile::discard() {
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

int ReplacementFile::commit() {
  if (out_ != nullptr) {
    // On the disk before the rename: after a crash the file is then old or new, never empty.
    if (!failed() && (fflush(out_) != 0 || ferror(out_) || fsync(fileno(out_)) != 0)) fail(errno);
    if (fclose(out_) != 0) fail(errno);
    out_ = nullptr;
  }
  if (!failed() && rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
  if (!failed()) {
    temporary_.clear();
    return 0;
  }
  discard();
  fprintf(stderr, "Can't write \"%s\": %s; it is left as it was\n", shown_name(name_).c_str(), strerror(error_));
  return 1;
}
