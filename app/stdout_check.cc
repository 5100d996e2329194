#include "app/stdout_check.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "lang/exit_status.h"
#include "output/output_file.h"

namespace {
int write_error = 0;  // the reason of the first failed write seen, or 0
}  // namespace

void stdout_write_failed(int error) {
  if (write_error == 0) write_error = error;  // GCOVR_EXCL_BR_LINE: lumencheck reports one write, once a run; a later caller keeps the first reason
}

int check_stdout(int status) {
  errno = 0;
  const bool flushed = fflush(stdout) == 0;
  if (flushed && !ferror(stdout)) return status;
  // The input file's writer has said so already, and the run fails.
  if (!stdout_failure_reported()) {
    int error = !flushed && errno != 0 ? errno : write_error;  // GCOVR_EXCL_BR_LINE: a failed fflush is a failed write, which sets errno
    if (error == 0) error = EIO;  // GCOVR_EXCL_BR_LINE: a failed write sets errno; EIO stands in should it not
    fprintf(stderr, "Can't write standard output: %s\n", strerror(error));
  }
  return status == EXIT_OK ? EXIT_FAILED : status;
}
