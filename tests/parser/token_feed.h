// A stand-in for the scanner: yylex hands out a prepared list of tokens, so
// that the driver can be watched between reads.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lang/lexmod.h"

struct FedToken {
  int code;
  std::string text;   // becomes yytext, and sval for a STRING
  TokenValue value{};
  int line = 0;       // linenumber once the token has been scanned
};

// Keywords and brackets are given by code alone.
FedToken tok(int code, int line = 0);
FedToken integer(int value, int line = 0);
FedToken real(double value, const std::string &text, int line = 0);
FedToken str(const std::string &text, int line = 0);

// Starts a new feed; at its end yylex returns 0 with an empty yytext and
// linenumber left as it was. `before_read`, when set, runs at each yylex
// call with the number of tokens handed out so far.
void feed(std::vector<FedToken> tokens, std::function<void(int)> before_read = {});
int tokens_read();
