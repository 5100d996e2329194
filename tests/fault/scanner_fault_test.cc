// The scanner's fatal failures: allocation failures where it allocates,
// a buffer that cannot grow, and read errors of the stream, directly and
// through the program's text layer. Each case runs in a child process and
// must end it with its message and status 2.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "reader/text_stream.h"
#include "tests/support/chunked_stream.h"
#include "tests/support/scanner_host.h"
#include "lang/lexmod.h"
#include "tests/fault/fail_alloc.h"

namespace {

constexpr int kFatalStatus = 2;

// Death tests re-run the binary up to their statement, so that each child
// starts with the scanner untouched (first call, no buffer).
class FreshChild : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

void scan_all() {
  std::vector<ref::Event> events;
  host::scan_to_end(events);
}

// A comment longer than the scanner's first buffer: the refill must grow it.
std::string long_comment() { return ";" + std::string(20000, 'c') + "\nseed 1\n"; }

// The death test's pattern for exactly one line of text.
std::string only_line(const std::string &text) {
  std::string re = "^";
  for (char c : text) {
    if (std::string("()[]{}.*+?^$|\\").find(c) != std::string::npos) re += '\\';
    re += c;
  }
  return re + "\n$";
}

struct FatalCase {
  const char *name;
  std::function<void()> run;
  const char *message;
};
void PrintTo(const FatalCase &c, std::ostream *os) { *os << c.name; }

class ScannerFatal : public FreshChild, public testing::WithParamInterface<FatalCase> {};

TEST_P(ScannerFatal, EndsTheProcessWithItsMessage) {
  const FatalCase &c = GetParam();
  EXPECT_EXIT(
      {
        fail_alloc::ignore_leaks();
        c.run();
        std::exit(0);
      },
      testing::ExitedWithCode(kFatalStatus), only_line(c.message));
}

const FatalCase kAllocationCases[] = {
    {"create_record", [] { fail_alloc::malloc_after(1); yy_create_buffer(nullptr, 16384); },
     "out of dynamic memory in yy_create_buffer()"},
    {"create_chars", [] { fail_alloc::malloc_after(2); yy_create_buffer(nullptr, 16384); },
     "out of dynamic memory in yy_create_buffer()"},
    // The program's first file: yyrestart makes the scanner's own buffer.
    {"restart_makes_buffer", [] { fail_alloc::malloc_after(2); yyrestart(stdin); },
     "out of dynamic memory in yy_create_buffer()"},
    {"first_yylex_makes_buffer",
     [] {
       yyin = chunked::open("seed 1\n");
       fail_alloc::malloc_after(1);
       yylex();
     },
     "out of dynamic memory in yy_create_buffer()"},
    {"scan_bytes_copy", [] { fail_alloc::malloc_after(1); yy_scan_bytes("seed", 4); },
     "out of dynamic memory in yy_scan_bytes()"},
    // The record of a copy is yy_scan_buffer's to allocate.
    {"scan_bytes_record", [] { fail_alloc::malloc_after(2); yy_scan_bytes("seed", 4); },
     "out of dynamic memory in yy_scan_buffer()"},
    {"scan_buffer_record",
     [] {
       static char memory[] = "seed\0";
       fail_alloc::malloc_after(1);
       yy_scan_buffer(memory, sizeof memory);
     },
     "out of dynamic memory in yy_scan_buffer()"},
    {"grow_realloc",
     [] {
       yyrestart(chunked::open(long_comment()));
       fail_alloc::realloc_after(1);
       scan_all();
     },
     "fatal error - scanner input buffer overflow"},
    {"grow_second_realloc",
     [] {
       yyrestart(chunked::open(";" + std::string(40000, 'c') + "\n"));
       fail_alloc::realloc_after(2);
       scan_all();
     },
     "fatal error - scanner input buffer overflow"},
};

INSTANTIATE_TEST_SUITE_P(Allocation, ScannerFatal, testing::ValuesIn(kAllocationCases),
                         [](const auto &info) { return std::string(info.param.name); });

// yy_scan_bytes' refusal of a negative length, and a caller's memory made
// into a stream buffer, which may not grow.
const FatalCase kBufferCases[] = {
    {"negative_length", [] { yy_scan_bytes("seed", -1); }, "bad buffer in yy_scan_bytes()"},
    {"caller_memory_cannot_grow",
     [] {
       static char memory[64 + 2] = {};
       ScanBuffer *b = yy_scan_buffer(memory, sizeof memory);
       yy_init_buffer(b, chunked::open(long_comment()));
       yy_load_buffer_state();  // yyin follows the current buffer's stream
       scan_all();
     },
     "fatal error - scanner input buffer overflow"},
};

INSTANTIATE_TEST_SUITE_P(Buffer, ScannerFatal, testing::ValuesIn(kBufferCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Where the stream fails: at the first read, inside a block, at a block
// boundary, while a long token is pending, and in a quoted line.
struct ReadFault {
  const char *name;
  std::string text;
  size_t fail_at;
};

std::string statements(size_t bytes) {
  std::string s;
  while (s.size() < bytes) s += "seed 17\n";
  return s;
}

const ReadFault kReadFaults[] = {
    {"first_read", "seed 1\n", 0},
    {"inside_first_block", statements(4000), 1234},
    {"at_block_boundary", statements(20000), 8192},
    {"inside_long_comment", long_comment(), 17000},
    {"inside_quoted_line", "seg \"a b c" + std::string(30000, 'x') + "\"\n", 20000},
};

void PrintTo(const ReadFault &c, std::ostream *os) { *os << c.name; }

class ReadError : public FreshChild, public testing::WithParamInterface<ReadFault> {};

TEST_P(ReadError, EndsTheScanWithStatus2) {
  const ReadFault &c = GetParam();
  for (bool text_layer : {false, true}) {
    SCOPED_TRACE(text_layer ? "through the text layer" : "scanner alone");
    EXPECT_EXIT(
        {
          fail_alloc::ignore_leaks();
          FILE *f = chunked::open(c.text, {}, c.fail_at);
          yyrestart(text_layer ? wrap_text_stream(f) : f);
          scan_all();
          std::exit(0);
        },
        testing::ExitedWithCode(kFatalStatus), only_line("input in flex scanner failed"));
  }
}

INSTANTIATE_TEST_SUITE_P(Stream, ReadError, testing::ValuesIn(kReadFaults),
                         [](const auto &info) { return std::string(info.param.name); });

// Short reads are not errors: a stream that delivers one byte at a time,
// or blocks of odd sizes, gives the same tokens as the text in memory.
TEST(ShortReads, GiveTheSameTokensAsMemory) {
  const std::string text = "seed 5 ; note \"x\"\nseg_file \"a b\" tissue { mus 1.5e2 }\n" + long_comment();
  std::vector<ref::Event> want;
  linenumber = 0;
  ScanBuffer *m = yy_scan_bytes(text.data(), static_cast<int>(text.size()));
  host::scan_to_end(want);
  yy_delete_buffer(m);
  for (std::vector<size_t> sizes : {std::vector<size_t>{1}, {7, 8191, 3}, {8193}}) {
    ScanBuffer *b = yy_create_buffer(nullptr, 16384);
    yy_switch_to_buffer(b);
    yyrestart(chunked::open(text, sizes));
    linenumber = 0;
    std::vector<ref::Event> got;
    host::scan_to_end(got);
    EXPECT_EQ(got, want) << "read sizes starting " << sizes[0];
    std::fclose(yyin);
    yy_delete_buffer(b);
  }
}

}  // namespace
