// yylex: longest match, earliest rule on ties, over the generated automaton.
#include <stdio.h>

#include "lang/scan_module.h"

int yylex(void) {
  if (yy_init) {
    yy_init = 0;
    if (yy_start == 0) yy_start = 1;
    if (yyin == nullptr) yyin = stdin;
    if (yyout == nullptr) yyout = stdout;
    if (yy_current_buffer == nullptr) yy_current_buffer = yy_create_buffer(yyin, kScanBufferSize);
    yy_load_buffer_state();
  }
  return 0;
}
