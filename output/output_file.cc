#include "output/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr const char *kWriteFailure = "Can't write output file";

bool stdout_reported = false;

bool is_regular(FILE *f) {
  struct stat st;
  return fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);  // GCOVR_EXCL_BR_LINE: fstat of a stream just opened does not fail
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
  regular_ = !to_stdout_ && is_regular(out_);
  errno = 0;
}

OutputFile::~OutputFile() {
  // Every user calls finish(), which closes a named file: only an exception
  // in between leaves one open here.
  if (out_ != nullptr && !to_stdout_) fclose(out_);  // GCOVR_EXCL_BR_LINE: see above
}

void OutputFile::fail(int error) {
  if (!failed()) error_ = error != 0 ? error : EIO;  // GCOVR_EXCL_BR_LINE: the failures passed here all set errno; EIO stands in should one not
}

void OutputFile::write_failed() { fail(errno); }

int OutputFile::finish() {
  if (out_ != nullptr) {
    if (to_stdout_) {
      if (fflush(out_) != 0 || ferror(out_)) fail(errno);
    } else {
      if (fclose(out_) != 0) fail(errno);
      out_ = nullptr;
    }
  }
  if (!failed()) return 0;

  fprintf(stderr, "%s: %s\n", kWriteFailure, strerror(error_));
  if (to_stdout_) stdout_reported = true;
  if (regular_) {
    if (unlink(name_) == 0)
      fprintf(stderr, "Removed the partial output file \"%s\"\n", name_);
    else
      fprintf(stderr, "Can't remove the partial output file \"%s\": %s\n", name_, strerror(errno));
    regular_ = false;
  }
  return 1;
}

bool stdout_failure_reported() { return stdout_reported; }
