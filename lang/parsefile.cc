// The entry through which a configuration stream is parsed.
#include "lang/scan_module.h"

int parsefile(FILE *stream) {
  yyrestart(stream);
  return yyparse();
}
