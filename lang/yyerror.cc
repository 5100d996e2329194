// The one error reporter of the configuration language.
#include <cstdio>

#include "lang/lexmod.h"

void yyerror(const char *message) {
  std::fprintf(stderr, "%s\n", message ? message : "");
  std::fprintf(stderr, "Error on line %d near text \"%s\"\n", linenumber, yytext ? yytext : "");
}
