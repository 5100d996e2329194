// What the scanner tests share: the program side of lexmod (yyparse,
// yylval, yyerror recording its calls) and token streams as text.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "lang/lexmod.h"

// One token as "NAME(text)=value@line", or a report as "error(text)@line".
// Bytes outside printable ASCII are written \xNN.
std::string escaped(std::string_view bytes);
std::string describe_token(int token);

// Reports made through yyerror since the last take_reports().
std::vector<std::string> take_reports();

// Called by yyerror after it has recorded a report, when set.
extern void (*after_report)();

// Tokens (and reports, in order) up to the end of input.
std::vector<std::string> scan_to_end();

// Scans text from memory, in whatever start state the scanner is in.
std::vector<std::string> scan_memory(std::string_view text);

// Brings the scanner back to INITIAL from any start state, with the line
// count at 0 and no reports pending.
void reset_scanner();

// A temporary file holding text, opened for reading.
FILE *file_with(const std::string &text);
