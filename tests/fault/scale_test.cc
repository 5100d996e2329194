// The scanner on inputs far larger than usual: tokens, values, line counts,
// reports and buffer growth as the literal scanner and its buffer would
// give them (reference model), on the shapes that a literal design scans in
// quadratic time (their cost is measured by bench/shapes_bench).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/chunked_stream.h"
#include "tests/support/reference_scanner.h"
#include "tests/support/scanner_host.h"
#include "lang/lexmod.h"

namespace {

constexpr unsigned kScannerBuffer = 16384;

struct StreamScan {
  std::vector<ref::Event> events;
  unsigned capacity = 0;
};

// Scans `text` from INITIAL through a fresh scanner-sized buffer over a
// stream whose reads deliver `sizes` bytes in turn (all that is asked: {}).
StreamScan scan_stream(const std::string &text, std::vector<size_t> sizes = {}) {
  ScanBuffer *b = yy_create_buffer(nullptr, static_cast<int>(kScannerBuffer));
  host::enter_state(b, ref::kInitial);
  FILE *f = chunked::open(text, std::move(sizes));
  yyrestart(f);
  StreamScan out;
  host::scan_to_end(out.events);
  out.capacity = b->capacity;
  yy_delete_buffer(b);
  std::fclose(f);
  return out;
}

struct Modelled {
  std::vector<ref::Event> events;
  unsigned capacity;
};

Modelled model(const std::string &text) {
  ref::Scanner s;
  Modelled out;
  std::vector<ref::MatchRun> runs;
  s.scan(text, out.events, &runs);
  ref::BufferModel buffer;
  buffer.replay(text.size(), runs);
  out.capacity = buffer.capacity;
  return out;
}

std::string repeat(const std::string &unit, size_t bytes) {
  std::string s;
  s.reserve(bytes + unit.size());
  while (s.size() < bytes) s += unit;
  return s;
}

// A long configuration as people and scripts write it.
std::string realistic(size_t bytes) {
  static const std::string kBlock =
      "; tissue of the layered slab, from the atlas\n"
      "tissue {\n  mus = 10.5, mua = 0.012  g 0.9\n  n 1.37 }\n"
      "source { pos [12.5 -3 0] dir [0, 0, 1] radius 0.5 na 0.3 }\n"
      "detector { position = [ 25 25 0 ] rad 1.25e0 }\n"
      "seg_file \"C:\\data\\head model\\segmented.bin\"\n"
      "nphotons 1000000 seed -17 freq 100 ngates 10 gate_width 1e-10\n";
  return repeat(kBlock, bytes);
}

// A quoted line that never closes: IN_QUOTE for the rest of the input.
std::string in_quote_line(size_t bytes) { return "seg \"x " + repeat("seed 5, x = 1.5e3 [ ] ", bytes) + "\n"; }

struct Shape {
  const char *name;
  std::function<std::string(size_t)> make;
};

void PrintTo(const Shape &s, std::ostream *os) { *os << s.name; }

// Every shape a literal scanner handles in quadratic time: one token over
// many refills, NULs inside a token, a long line in IN_QUOTE.
const Shape kShapes[] = {
    {"realistic", realistic},
    {"one_comment", [](size_t n) { return ";" + std::string(n, 'c') + "\nseed 1\n"; }},
    {"comment_of_nuls", [](size_t n) { return ";" + std::string(n, '\0') + "\nseed 1\n"; }},
    {"quoted_string", [](size_t n) { return "seg_file \"a" + std::string(n, ' ') + "z\"\n"; }},
    {"quoted_nuls", [](size_t n) { return "seg_file \"a" + std::string(n, '\0') + "z\"\n"; }},
    {"one_word", [](size_t n) { return std::string(n, 'w') + "\n"; }},
    {"in_quote_line", in_quote_line},
    // The whole line is one body: its last quote is its last byte.
    {"in_quote_line_closed",
     [](size_t n) {
       std::string s = in_quote_line(n);
       return s.insert(s.size() - 1, "\"");
     }},
    {"in_quote_lines", [](size_t n) { return "seg \"x\n" + repeat("seed 5 ; comment\n", n); }},
    {"many_quotes", [](size_t n) { return repeat("\"a\" \"b\"\"c ", n) + "\n"; }},
};

class LargeInput : public testing::TestWithParam<Shape> {};

// At a size that outgrows the first buffer several times over: the
// stream scan and the memory scan give the model's events, and the buffer
// ends with the capacity the literal refills give it.
TEST_P(LargeInput, ScansAsTheLiteralScanner) {
  const std::string text = GetParam().make(300000);
  const Modelled want = model(text);
  const StreamScan got = scan_stream(text);
  host::expect_same(got.events, want.events);
  EXPECT_EQ(got.capacity, want.capacity);
  // Odd read sizes move no token boundary.
  host::expect_same(scan_stream(text, {8191, 1, 4097}).events, want.events);

  ScanBuffer *m = yy_scan_bytes(text.data(), static_cast<int>(text.size()));
  host::enter_state(m, ref::kInitial);
  std::vector<ref::Event> from_memory;
  host::scan_to_end(from_memory);
  yy_delete_buffer(m);
  host::expect_same(from_memory, want.events);
}

INSTANTIATE_TEST_SUITE_P(Shapes, LargeInput, testing::ValuesIn(kShapes),
                         [](const auto &info) { return std::string(info.param.name); });

// Growth as the buffer's rules give it, without the model: the first
// refill reads 8192 bytes, the second 8191, and a token that leaves no room
// doubles the capacity.
TEST(Growth, FollowsTheTokenLength) {
  struct Row {
    size_t comment;  // bytes of the comment, its ';' included
    unsigned capacity;
  };
  const Row rows[] = {
      {100, 16384},
      {16382, 16384},  // the comment and its newline fill 16383 bytes
      {16383, 32768},  // the newline no longer fits
      {20000, 32768},
      {32766, 32768},
      {32767, 65536},
      {40000, 65536},
      {1000000, 1048576},
  };
  for (const Row &r : rows) {
    const std::string text = ";" + std::string(r.comment - 1, 'c') + "\nseed 1\n";
    const StreamScan got = scan_stream(text);
    EXPECT_EQ(got.capacity, r.capacity) << "comment of " << r.comment;
    ASSERT_EQ(got.events.size(), 2u);
    EXPECT_EQ(got.events[0].code, SEED);
    EXPECT_EQ(got.events[0].line, 1);
    // The peak for one token stays within twice its length (past the first buffer).
    EXPECT_LE(got.capacity, std::max<size_t>(kScannerBuffer, 2 * (r.comment + 1)));
  }
}

}  // namespace
