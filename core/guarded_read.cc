#include "core/guarded_read.h"

#include <csetjmp>
#include <cstring>

#include "lang/scan_position.h"
#include "reader/read_config.h"

namespace lumen {

namespace {

std::jmp_buf *fatal_exit = nullptr;
std::string *fatal_message = nullptr;

// Nothing between the reading below and the scanner has a destructor to
// run: the jump leaves only the parse's plain frames behind.
[[noreturn]] void scanner_failed(const char *message) {
  *fatal_message = message;
  std::longjmp(*fatal_exit, 1);
}

}  // namespace

int guarded_read(SimConfig &record, FILE *fp, std::string &fatal) {
  std::memset(&record, 0, sizeof record);
  std::jmp_buf here;
  fatal_exit = &here;
  fatal_message = &fatal;
  scan_fatal_hook = scanner_failed;
  if (setjmp(here) != 0) {
    scan_fatal_hook = nullptr;
    return kScannerFailed;
  }
  const int result = read_config(&record, fp);
  scan_fatal_hook = nullptr;
  return result;
}

}  // namespace lumen
