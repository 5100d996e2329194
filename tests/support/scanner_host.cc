/*
 * Drives the scanner without a parser and turns what it yields into ref::Event records that can be
 * held against a model. scan_to_end appends tokens while yyerror appends reports through the
 * shared pointer `reports`, so both land in one list in the order they occur. scan_with_detours
 * sets detour_home to make yyerror switch buffers in the middle of a yylex call. expect_same and
 * expect_prefix then abort the process at the first difference.
 */
#include "tests/support/scanner_host.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>

extern "C" {
TokenValue yylval;

int yyparse(void) { return 0; }

void yyerror(const char *message) {
  if (host::reports == nullptr) return;
  ref::Event e;
  e.code = ref::Event::kReport;
  // Only "Unrecognized token" comes from the scanner; anything else is a fault.
  if (message == nullptr || std::strcmp(message, "Unrecognized token") != 0) std::abort();
  // Copied as a C string, so a report's text ends at the first NUL, while scan_to_end copies a
  // token by yyleng and keeps embedded NULs.
  e.text = yytext ? yytext : "";
  e.line = linenumber;
  host::reports->push_back(e);
  if (host::detour_home != nullptr) {
    ScanBuffer *away = yy_scan_string("x");
    yy_switch_to_buffer(host::detour_home);
    yy_delete_buffer(away);
  }
}
}

namespace host {

std::vector<ref::Event> *reports = nullptr;
ScanBuffer *detour_home = nullptr;

// The events grow as a vector grows, by doubling: called for every token
// of a long input, room for a few more each time would move them all.
void scan_to_end(std::vector<ref::Event> &events, size_t limit) {
  std::vector<ref::Event> *saved = reports;
  reports = &events;
  // The limit counts yylex calls, not events: with limit 1, one call may append several reports
  // and then its token.
  for (size_t n = 0; n < limit; ++n) {
    const int code = yylex();
    if (code == 0) break;
    if (yytext == nullptr || yyleng < 0 || yytext[yyleng] != '\0') std::abort();
    ref::Event e;
    e.code = code;
    e.text.assign(yytext, static_cast<size_t>(yyleng));
    e.line = linenumber;
    if (code == INTEGER) e.ival = yylval.ival;
    if (code == FLOAT) e.dbits = ref::bits_of(yylval.dval);
    // Compares pointers, not text: an equal copy elsewhere would abort too.
    if (code == STRING && yylval.sval != yytext) std::abort();
    events.push_back(e);
  }
  reports = saved;
}

void scan_with_detours(ScanBuffer *home, Detour detour, std::vector<ref::Event> &events) {
  if (detour == kInsideYyerror) detour_home = home;
  if (detour != kBetweenTokens) {
    scan_to_end(events);
    detour_home = nullptr;
    return;
  }
  for (;;) {
    const size_t before = events.size();
    scan_to_end(events, 1);
    // A call that only reported before the end leaves a report last, and one that found nothing
    // leaves the size unchanged; both mean the input is used up.
    const bool token = events.size() != before && events.back().code != ref::Event::kReport;
    if (!token) return;
    ScanBuffer *away = yy_scan_string("");
    if (yylex() != 0) std::abort();
    yy_switch_to_buffer(home);
    yy_delete_buffer(away);
  }
}

void enter_state(ScanBuffer *home, int state) {
  // From any start state, a quoted word and a newline end in INITIAL.
  static const char kToInitial[] = "\"a\"\n";
  std::vector<ref::Event> scratch;
  ScanBuffer *b = yy_scan_string(kToInitial);
  scan_to_end(scratch);
  yy_delete_buffer(b);
  if (state == ref::kInQuote) {
    b = yy_scan_string("\"a");  // an unclosed quote stays open at the end
    scan_to_end(scratch);
    yy_delete_buffer(b);
  } else if (state == ref::kEndQuote) {
    b = yy_scan_string("\"a\"");  // stop right after the quoted body
    scan_to_end(scratch, 1);
    yy_delete_buffer(b);
  }
  if (home) yy_switch_to_buffer(home);
  // Reset last, because the scratch scans above read a newline that may have been counted.
  linenumber = 0;
}

}  // namespace host

namespace host {

std::string show(const ref::Event &e) {
  std::string s = "code " + std::to_string(e.code) + " line " + std::to_string(e.line) +
                  " ival " + std::to_string(e.ival) + " dbits " + std::to_string(e.dbits) +
                  " text[" + std::to_string(e.text.size()) + "] \"";
  // Unsigned, so that byte 0xe9 prints as \xe9 and fits buf; a sign-extended value would print
  // more digits.
  for (unsigned char c : e.text.substr(0, 80)) {
    char buf[8];
    std::snprintf(buf, sizeof buf, c >= 32 && c < 127 ? "%c" : "\\x%02x", c);
    s += buf;
  }
  return s + "\"";
}

namespace {

void compare(const std::vector<ref::Event> &got, const std::vector<ref::Event> &want, bool prefix) {
  const size_t n = std::min(got.size(), want.size());
  for (size_t i = 0; i < n; ++i) {
    if (got[i] == want[i]) continue;
    std::fprintf(stderr, "event %zu differs\n  scanner: %s\n  model:   %s\n", i, show(got[i]).c_str(),
                 show(want[i]).c_str());
    std::abort();
  }
  // With 3 events against the model's 5, only the prefix form passes; 5 against 3 fails in both.
  if (got.size() > want.size() || (!prefix && got.size() != want.size())) {
    std::fprintf(stderr, "scanner gave %zu events, model %zu\n", got.size(), want.size());
    const auto &longer = got.size() > want.size() ? got : want;
    std::fprintf(stderr, "  first extra: %s\n", show(longer[n]).c_str());
    std::abort();
  }
}

}  // namespace

void expect_same(const std::vector<ref::Event> &got, const std::vector<ref::Event> &want) {
  compare(got, want, false);
}

void expect_prefix(const std::vector<ref::Event> &got, const std::vector<ref::Event> &want) {
  compare(got, want, true);
}

}  // namespace host

void ref::PrintTo(const Event &e, std::ostream *os) { *os << host::show(e); }
