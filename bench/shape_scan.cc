// Scans one input shape of a given size once, for instruction counts:
//   valgrind --tool=callgrind --toggle-collect=yylex shape_scan SHAPE MB
// (bench/instructions_per_byte.sh runs every shape and divides by the size).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/shapes.h"
#include "lang/lexmod.h"

extern "C" {
TokenValue yylval;
int yyparse(void) { return 0; }
void yyerror(const char *) {}
}

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s realistic|comment|quoted|in_quote MB\n", argv[0]);
    return 2;
  }
  const size_t bytes = static_cast<size_t>(std::atof(argv[2]) * (1 << 20));
  std::string text;
  if (!std::strcmp(argv[1], "realistic")) text = shapes::realistic(bytes);
  else if (!std::strcmp(argv[1], "comment")) text = shapes::one_comment(bytes);
  else if (!std::strcmp(argv[1], "quoted")) text = shapes::one_quoted_string(bytes);
  else if (!std::strcmp(argv[1], "in_quote")) text = shapes::in_quote_line(bytes);
  else return 2;
  yyrestart(fmemopen(text.data(), text.size(), "r"));
  long tokens = 0;
  while (yylex() != 0) ++tokens;
  std::printf("%zu bytes %ld tokens\n", text.size(), tokens);
  return 0;
}
