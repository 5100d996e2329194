/*
 * Runs yylex for the tests and turns what it yields into strings that can be compared. yyerror
 * queues its reports while the scanner runs, and scan_to_end empties that queue after each yylex
 * call, so a report comes out ahead of the token returned by the same call. Token text is read
 * from the scanner's globals, so describe a token before calling yylex again.
 */
#include "tests/scanner/scan_harness.h"

#include "lang/grammar.h"

TokenValue yylval;

namespace {
std::vector<std::string> reports;
}  // namespace

void (*after_report)() = nullptr;

void yyerror(const char *message) {
  reports.push_back(std::string(message ? message : "") + "(" + escaped(yytext ? yytext : "") + ")@" +
                    std::to_string(linenumber));
  // Runs last, since the hook may delete the buffer yytext points into; the report already holds a
  // copy.
  if (after_report != nullptr) after_report();
}

int yyparse(void) {
  int n = 0;
  while (yylex() > 0) ++n;
  return n;
}

std::string escaped(std::string_view bytes) {
  std::string out;
  // Unsigned, so that byte 0xe9 gives \xe9 instead of a sign-extended value.
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

std::string describe_token(int token) {
  std::string name;
  // Keywords and value tokens by the grammar's names, characters as themselves.
  for (const grammar::Named &t : grammar::kTerminals)
    if (t.code == token && token >= NPHOTONS) name = t.name;
  if (name.empty()) name = std::string(1, static_cast<char>(token));
  std::string out = name + "(" + escaped(std::string_view(yytext, yyleng)) + ")";
  if (token == STRING) out += "=" + escaped(yylval.sval);
  if (token == INTEGER) out += "=" + std::to_string(yylval.ival);
  if (token == FLOAT) {
    char v[40];
    // Seventeen significant digits tell any two different doubles apart.
    std::snprintf(v, sizeof v, "%.17g", yylval.dval);
    out += std::string("=") + v;
  }
  return out + "@" + std::to_string(linenumber);
}

std::vector<std::string> take_reports() {
  std::vector<std::string> out;
  out.swap(reports);
  return out;
}

std::vector<std::string> scan_to_end() {
  std::vector<std::string> out;
  for (;;) {
    int token = yylex();
    // Taken before the end test, so reports from the final call are kept; the message before "("
    // is dropped.
    for (std::string &r : take_reports()) out.push_back("error" + r.substr(r.find('(')));
    if (token == 0) break;
    out.push_back(describe_token(token));
  }
  return out;
}

std::vector<std::string> scan_memory(std::string_view text) {
  ScanBuffer *b = yy_scan_bytes(text.data(), static_cast<int>(text.size()));
  std::vector<std::string> out = scan_to_end();
  yy_delete_buffer(b);
  return out;
}

// Leaves no current buffer, because scan_memory deletes its own.
void reset_scanner() {
  // x" ends a quoted body, closes it, or is a word and a stray quote.
  scan_memory("x\"");
  take_reports();
  linenumber = 0;
}

// The caller closes the stream.
FILE *file_with(const std::string &text) {
  FILE *f = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), f);
  std::rewind(f);
  return f;
}
