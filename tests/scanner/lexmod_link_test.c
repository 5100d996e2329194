/* A plain C program linked with lexmod.o: it provides what the object
 * expects and prints every token of the file named by its argument. */
#include <stdio.h>

#include "lang/lexmod.h"

TokenValue yylval;

void yyerror(const char *message) {
  printf("error %s at %d near \"%s\"\n", message, linenumber, yytext ? yytext : "");
}

int yyparse(void) {
  int token;
  while ((token = yylex()) != 0) {
    if (token == STRING)
      printf("%d %d STRING %s\n", linenumber, token, yylval.sval);
    else if (token == INTEGER)
      printf("%d %d INTEGER %d\n", linenumber, token, (int)yylval.ival);
    else if (token == FLOAT)
      printf("%d %d FLOAT %g\n", linenumber, token, yylval.dval);
    else
      printf("%d %d %s\n", linenumber, token, yytext);
  }
  printf("end\n");
  return 0;
}

int main(int argc, char **argv) {
  FILE *f;
  int result;
  if (argc != 2) return 2;
  f = fopen(argv[1], "r");
  if (f == NULL) {
    perror(argv[1]);
    return 2;
  }
  /* A stream the program chose before the first call stays its own. */
  yyout = stderr;
  result = parsefile(f);
  fclose(f);
  if (yyout != stderr) return 3;
  return result;
}
