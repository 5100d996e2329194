/*
 * Replays a prepared token list through yylex. feed stores the list and the hook and rewinds the
 * position; each yylex call then fills one shared buffer with the next token's text and sets
 * yylval and linenumber from it. All of this is global, so feed has to come before each parse.
 */
#include "tests/parser/token_feed.h"

#include <cstring>

extern "C" {
char *yytext;
int linenumber;
}

namespace {

std::vector<FedToken> tokens;
std::function<void(int)> hook;
size_t next_token;
// Refilled at every read the way the scanner's buffer moves on, so that a
// text kept past its token shows as garbage.
constexpr size_t kTextRoom = 4096;
char text[kTextRoom];

}  // namespace

FedToken tok(int code, int line) {
  return {code, code < 256 ? std::string(1, static_cast<char>(code)) : "keyword", {}, line};
}
FedToken integer(int value, int line) {
  FedToken t{INTEGER, std::to_string(value), {}, line};
  t.value.ival = value;
  return t;
}
FedToken real(double value, const std::string &written, int line) {
  FedToken t{FLOAT, written, {}, line};
  t.value.dval = value;
  return t;
}
FedToken str(const std::string &s, int line) { return {STRING, s, {}, line}; }

void feed(std::vector<FedToken> list, std::function<void(int)> before_read) {
  tokens = std::move(list);
  hook = std::move(before_read);
  next_token = 0;
}

int tokens_read() { return static_cast<int>(next_token); }

extern "C" int yylex(void) {
  if (hook) hook(static_cast<int>(next_token));
  std::memset(text, 'X', kTextRoom - 1);
  text[kTextRoom - 1] = '\0';
  yytext = text;
  if (next_token == tokens.size()) {
    text[0] = '\0';
    return 0;
  }
  const FedToken &t = tokens[next_token++];
  // Copies at most 4095 bytes, so the zero in the buffer's last byte survives and ends even a text
  // that had to be cut.
  std::memcpy(text, t.text.c_str(), std::min(t.text.size() + 1, kTextRoom - 1));
  if (t.code == INTEGER || t.code == FLOAT) yylval = t.value;
  if (t.code == STRING) yylval.sval = text;
  if (t.line) linenumber = t.line;
  return t.code;
}
