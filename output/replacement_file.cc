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

// The file a name reaches: itself, or the file its chain of links ends at.
// A link that leads nowhere is replaced itself.
std::string replaced_file(const char *name) {
  struct stat st;
  char resolved[PATH_MAX];
  if (lstat(name, &st) == 0 && S_ISLNK(st.st_mode) && realpath(name, resolved) != nullptr) return resolved;
  return name;
}

std::string temporary_pattern(const std::string &target) {
  const std::size_t base = target.rfind('/') + 1;  // 0 without a folder
  return target.substr(0, base) + "." + target.substr(base) + ".XXXXXX";
}

}  // namespace

ReplacementFile::ReplacementFile(const char *name) : name_(name), target_(replaced_file(name)) {
  std::string pattern = temporary_pattern(target_);
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    failed_at("cannot create a file beside it");
    return;
  }
  temporary_ = pattern;
  struct stat st;
  const bool exists = stat(target_.c_str(), &st) == 0;
  if (fchmod(fd, exists ? st.st_mode & 07777 : new_file_mode()) != 0) failed_at("cannot write the new file");  // GCOVR_EXCL_BR_LINE: the file was just made by this process
  // The owner too, where the process may give it (a file of another user
  // edited by root keeps its owner); elsewhere the file becomes the editor's.
  if (exists) (void)!fchown(fd, st.st_uid, st.st_gid);
  out_ = fdopen(fd, "w");
  if (out_ == nullptr) {  // GCOVR_EXCL_BR_LINE: fdopen fails only when its allocation does
    failed_at("cannot write the new file");  // GCOVR_EXCL_BR_LINE: see above
    close(fd);                               // GCOVR_EXCL_BR_LINE: see above
    discard();
    return;
  }
  give_buffer();
}

ReplacementFile::~ReplacementFile() {
  if (out_ != nullptr) fclose(out_);
  discard();
}

void ReplacementFile::discard() {
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

void ReplacementFile::failed_at(const char *step) {
  if (step_ == nullptr) step_ = step;
  fail(errno);
}

bool ReplacementFile::complete() {
  if (out_ != nullptr) {
    if (failed() && step_ == nullptr) step_ = "cannot write the new file";  // a write the caller saw fail
    // On the disk before the rename: after a crash the file is then old or new, never empty.
    if (!failed() && (fflush(out_) != 0 || fsync(fileno(out_)) != 0)) failed_at("cannot write the new file");  // GCOVR_EXCL_BR_LINE: a flushed file's fsync fails only on a device error
    if (fclose(out_) != 0) failed_at("cannot write the new file");  // GCOVR_EXCL_BR_LINE: the close of a flushed file fails only where a file system reports at the close
    out_ = nullptr;
  }
  if (!failed() && rename(temporary_.c_str(), target_.c_str()) != 0) failed_at("cannot rename the new file over the old");
  if (!failed()) {
    temporary_.clear();
    return true;
  }
  discard();
  return false;
}

int ReplacementFile::commit() {
  if (complete()) return 0;
  fprintf(stderr, "Can't write \"%s\": %s; it is left as it was\n", shown_name(name_).c_str(), strerror(error()));
  return 1;
}

int ReplacementFile::commit(std::string &why) {
  if (complete()) return 0;
  why = std::string(step_) + ": " + strerror(error());
  return 1;
}
