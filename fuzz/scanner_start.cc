#include "fuzz/scanner_start.h"

#include "lang/lexmod.h"

namespace fuzz_input {

void start_from_initial() {
  static ScanBuffer *home = [] {
    ScanBuffer *b = yy_create_buffer(nullptr, 16384);
    yy_switch_to_buffer(b);
    return b;
  }();
  // A quoted string read to its end leaves the scanner in INITIAL.
  ScanBuffer *reset = yy_scan_string("\"a\"\n");
  while (yylex() != 0) {
  }
  yy_switch_to_buffer(home);
  yy_delete_buffer(reset);
  linenumber = 0;
}

}  // namespace fuzz_input
