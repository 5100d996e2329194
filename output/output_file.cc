#include "output/output_file.h"

#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "output/shown_name.h"

namespace {

constexpr const char *kWriteFailure = "Can't write output file";

bool stdout_reported = false;

bool same_file(const struct stat &st, dev_t device, ino_t inode) {
  return st.st_dev == device && st.st_ino == inode;  // GCOVR_EXCL_BR_LINE: the tests replace a file on the same device
}

}  // namespace

OutputFile::OutputFile(const char *name, FILE *standard_output)
    : name_(name), to_stdout_(strcmp(name, STDOUT_NAME) == 0) {
  errno = 0;
  out_ = to_stdout_ ? standard_output : fopen(name, "w");
  if (out_ == nullptr) {
    fail(to_stdout_ ? EBADF : errno);
    return;
  }
  if (!to_stdout_) give_buffer();
  errno = 0;
}

OutputFile::~OutputFile() {
  // Every user calls finish(), which closes a named file: only an exception
  // in between leaves one open here.
  if (out_ != nullptr && !to_stdout_) fclose(out_);  // GCOVR_EXCL_BR_LINE: see above
}

void OutputFile::empty_partial_file() {
  struct stat st;
  const int fd = fileno(out_);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;  // GCOVR_EXCL_BR_LINE: fstat of an open stream does not fail
  regular_ = true;
  device_ = st.st_dev;
  inode_ = st.st_ino;
  // What the stream still holds would otherwise be written by the close,
  // after the emptying, at the offset reached.
  __fpurge(out_);
  if (ftruncate(fd, 0) != 0)  // GCOVR_EXCL_BR_LINE: a regular file open for writing can be emptied
    fprintf(stderr, "Can't empty the partial output file \"%s\": %s\n", shown_name(name_).c_str(),  // GCOVR_EXCL_BR_LINE: see above
            strerror(errno));
}

// The file written is the one the name reaches now, through a link or not;
// any other (the name removed or replaced meanwhile) is left alone.
void OutputFile::remove_partial_file() {
  const std::string shown = shown_name(name_);
  struct stat st;
  if (lstat(name_, &st) != 0) {
    fprintf(stderr, "Can't remove the partial output file \"%s\": %s\n", shown.c_str(), strerror(errno));
    return;
  }
  std::string target = name_;
  if (S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (realpath(name_, resolved) == nullptr || stat(resolved, &st) != 0) {  // GCOVR_EXCL_BR_LINE: a path realpath resolved is there to stat but for a race
      fprintf(stderr, "Can't remove the partial output file that the link \"%s\" points to: %s\n", shown.c_str(),
              strerror(errno));
      return;
    }
    target = resolved;
  }
  if (!same_file(st, device_, inode_)) {
    fprintf(stderr, "Can't remove the partial output file \"%s\": it names another file now; the one written was emptied\n",
            shown.c_str());
    return;
  }
  if (unlink(target.c_str()) != 0) {  // GCOVR_EXCL_BR_LINE: fails only when the folder's permissions changed during the run
    fprintf(stderr, "Can't remove the partial output file \"%s\": %s; it was emptied\n", shown_name(target).c_str(),  // GCOVR_EXCL_BR_LINE: see above
            strerror(errno));
  } else if (target == name_) {
    fprintf(stderr, "Removed the partial output file \"%s\"\n", shown.c_str());
  } else {
    fprintf(stderr, "Removed the partial output file \"%s\", which the link \"%s\" pointed to\n",
            shown_name(target).c_str(), shown.c_str());
  }
}

int OutputFile::finish() {
  if (out_ != nullptr) {
    if (to_stdout_) {
      if (fflush(out_) != 0 || ferror(out_)) fail(errno);
    } else {
      // Flushed before the close, so that a failure finds the file still open.
      // The error flag catches a write whose failure a caller did not note.
      if (!failed() && (fflush(out_) != 0 || ferror(out_))) fail(errno);  // GCOVR_EXCL_BR_LINE: the writers note every failed write
      if (failed()) empty_partial_file();
      // A failed close (a file system that reports write errors at the
      // close): the file may hold the output in part, and is emptied by name.
      if (fclose(out_) != 0 && !failed()) {  // GCOVR_EXCL_BR_LINE: see above; no test's file system reports so
        fail(errno);  // GCOVR_EXCL_BR_LINE: see above
        struct stat st;
        if (stat(name_, &st) == 0 && S_ISREG(st.st_mode) && truncate(name_, 0) == 0) {  // GCOVR_EXCL_BR_LINE: see above
          regular_ = true;
          device_ = st.st_dev;
          inode_ = st.st_ino;
        }
      }
      out_ = nullptr;
    }
  }
  if (!failed()) return 0;

  fprintf(stderr, "%s: %s\n", kWriteFailure, strerror(error()));
  if (to_stdout_) stdout_reported = true;
  if (regular_) {
    remove_partial_file();
    regular_ = false;
  }
  return 1;
}

bool stdout_failure_reported() { return stdout_reported; }
