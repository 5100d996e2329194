// The scanner against three loops over the same bytes in the same process:
//   of_limit         the limit of its own table walk: one dependent load
//                    per byte, s = T[s + class(b)];
//   of_class_change  a scalar loop that only classifies each byte and
//                    branches where the class changes, a comment or a
//                    quoted string passed with memchr: what any scanner
//                    that looks at each byte must do at least;
//   of_simd          a classifier of token starts 32 bytes at a time
//                    (AVX2, or 16 with SSE2 where AVX2 is missing): the
//                    physical ceiling, which finds where tokens start and
//                    nothing more.
// Each counter is the scanner's speed as a share of that loop's.  of_limit
// can pass 1: the scanner drops separators and searches comments without
// the table walk, and a match does not wait for the one before it, so
// matches overlap where the processor has room for them (the figure then
// varies with the load on the machine more than the loop's does).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "bench/shapes.h"
#include "bench/token_starts.h"
#include "lang/lexmod.h"
#include "lang/scan_tables.h"

TokenValue yylval;
void yyerror(const char *) {}
int yyparse(void) { return 0; }

namespace {

using Clock = std::chrono::steady_clock;

// The automaton's rows with every end of a match folded into the next
// match's first step, so that the walk never leaves the table.
std::vector<yy_state_t> dense_rows() {
  const size_t rows = kScanSkipEnd;
  std::vector<yy_state_t> t(rows);
  const size_t entry = yy_entry[SCAN_INITIAL];
  for (size_t r = 0; r < rows; r += kScanClasses)
    for (size_t c = 0; c < static_cast<size_t>(kScanClasses); ++c) {
      size_t next = yy_nxt[r + c];
      if (next >= kScanSkipEnd) next = yy_nxt[entry + c];
      t[r + c] = static_cast<yy_state_t>(next < kScanSkipEnd ? next : entry);
    }
  return t;
}

[[gnu::noinline]] size_t walk(const std::vector<yy_state_t> &t, const std::string &text) {
  size_t s = yy_entry[SCAN_INITIAL];
  for (unsigned char b : text) s = t[s + yy_ec[b]];
  return s;
}

// The classes of the class-change loop: blanks, newlines, commas and
// equals signs separate; brackets and braces are tokens each; everything
// else continues a word or a number.
enum ByteClass : unsigned char { kSep, kWord, kComment, kQuote, kOpenSquare, kCloseSquare, kOpenBrace, kCloseBrace };

struct ClassTable {
  unsigned char of[256];
  constexpr ClassTable() : of{} {
    for (int b = 0; b < 256; ++b) of[b] = kWord;
    for (unsigned char b : {'\t', '\n', ' ', ',', '='}) of[b] = kSep;
    of[static_cast<unsigned char>(';')] = kComment;
    of[static_cast<unsigned char>('"')] = kQuote;
    of[static_cast<unsigned char>('[')] = kOpenSquare;
    of[static_cast<unsigned char>(']')] = kCloseSquare;
    of[static_cast<unsigned char>('{')] = kOpenBrace;
    of[static_cast<unsigned char>('}')] = kCloseBrace;
  }
};
constexpr ClassTable kClasses;

// Tokens: where the class changes to one that is not a separator.
[[gnu::noinline]] size_t class_changes(const std::string &text) {
  const char *p = text.data(), *const end = p + text.size();
  size_t tokens = 0;
  unsigned last = kSep;
  for (; p < end; ++p) {
    const unsigned c = kClasses.of[static_cast<unsigned char>(*p)];
    if (c == last) continue;
    if (c == kComment || c == kQuote) {
      const void *close = std::memchr(p + 1, c == kComment ? '\n' : '"', static_cast<size_t>(end - p - 1));
      if (close == nullptr) break;
      tokens += c == kQuote;
      p = static_cast<const char *>(close);
      last = kSep;
      continue;
    }
    tokens += c != kSep;
    last = c;
  }
  return tokens;
}

size_t simd_starts(const std::string &text) {
  const char *p = text.data();
  return simd_avx2_available() ? token_starts_avx2(p, p + text.size()) : token_starts_sse2(p, p + text.size());
}

int scan(std::string &text) {
  ScanBuffer *b = yy_scan_buffer(text.data(), static_cast<unsigned>(text.size()));
  int tokens = 0;
  while (yylex() != 0) ++tokens;
  yy_delete_buffer(b);
  return tokens;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void ScannerAgainstLimit(benchmark::State &state) {
  const std::string bytes = shapes::realistic(size_t{1} << 20);
  std::string text = bytes + std::string(2, '\0');
  const std::vector<yy_state_t> rows = dense_rows();
  double scanner = 0, limit = 0, class_change = 0, simd = 0;
  for (auto _ : state) {
    // The scanner writes end marks into its text: a fresh copy each time.
    state.PauseTiming();
    text.replace(0, bytes.size(), bytes);
    state.ResumeTiming();
    Clock::time_point t0 = Clock::now();
    benchmark::DoNotOptimize(scan(text));
    Clock::time_point t1 = Clock::now();
    benchmark::DoNotOptimize(walk(rows, bytes));
    Clock::time_point t2 = Clock::now();
    benchmark::DoNotOptimize(class_changes(bytes));
    Clock::time_point t3 = Clock::now();
    benchmark::DoNotOptimize(simd_starts(bytes));
    Clock::time_point t4 = Clock::now();
    scanner += seconds(t1 - t0);
    limit += seconds(t2 - t1);
    class_change += seconds(t3 - t2);
    simd += seconds(t4 - t3);
  }
  const double total = static_cast<double>(state.iterations()) * static_cast<double>(bytes.size());
  state.counters["scanner_MBps"] = total / scanner / 1e6;
  state.counters["limit_MBps"] = total / limit / 1e6;
  state.counters["class_change_MBps"] = total / class_change / 1e6;
  state.counters["simd_MBps"] = total / simd / 1e6;
  state.counters["of_limit"] = limit / scanner;
  state.counters["of_class_change"] = class_change / scanner;
  state.counters["of_simd"] = simd / scanner;
  state.SetLabel(simd_avx2_available() ? "avx2" : "sse2");
}

BENCHMARK(ScannerAgainstLimit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
