// Input buffers: reads and refills, growth, end of input, restart,
// memory buffers, and the fatal errors (each in a child process).
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <string>

#include "tests/support/chunked_stream.h"
#include "lang/scan_module.h"
#include "tests/scanner/scan_harness.h"

namespace {

using Tokens = std::vector<std::string>;

// Scans a stream through a buffer of the scanner's usual size.
Tokens scan_stream(FILE *f, unsigned *capacity = nullptr) {
  ScanBuffer *b = yy_create_buffer(f, 16384);
  yy_switch_to_buffer(b);
  Tokens out = scan_to_end();
  if (capacity) *capacity = b->capacity;
  yy_delete_buffer(b);
  std::fclose(f);
  return out;
}

TEST(Refill, TokensAcrossReadBoundariesComeWhole) {
  // A word, a comment and a quoted name placed across bytes 8192 and 16384,
  // read from a file and from streams that hand out a few bytes at a time.
  for (size_t at : {8188u, 8191u, 8192u, 16380u, 16383u, 24570u}) {
    std::string text(at, ' ');
    text += "nphotons 5 ; a comment\nseg \"a name.bin\" mirror";
    Tokens expected{"NPHOTONS(nphotons)@0", "INTEGER(5)=5@0", "SEGFILE(seg)@1",
                    "STRING(a name.bin)=a name.bin@1", "MIRROR(mirror)@1"};
    reset_scanner();
    EXPECT_EQ(scan_stream(file_with(text)), expected) << at;
    for (size_t chunk : {1u, 7u, 4096u}) {
      reset_scanner();
      EXPECT_EQ(scan_stream(chunked::open(text, {chunk})), expected) << at << " by " << chunk;
    }
  }
}

TEST(Refill, LongTokensGrowTheBufferByDoubling) {
  struct Long {
    std::string text;
    std::string token;  // "" for a comment
    unsigned capacity;
  } cases[] = {
      {"; " + std::string(20000, 'c'), "", 32768},
      {"; " + std::string(40000, 'c'), "", 65536},
      {"\"" + std::string(20000, 'q') + "\"", "STRING", 32768},
      // A run of blanks is one match, however it is dropped; commas are one each.
      {std::string(20000, ' '), "", 32768},
      {std::string(20000, ','), "", 16384},
      {std::string(16382, 'w'), "STRING", 16384},
      {std::string(16383, 'w'), "STRING", 32768},
  };
  for (const Long &c : cases) {
    reset_scanner();
    unsigned capacity = 0;
    Tokens got = scan_stream(file_with(c.text + "\ng"), &capacity);
    EXPECT_EQ(capacity, c.capacity) << c.text.size();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), "G(g)@1");
    if (!c.token.empty()) {
      ASSERT_EQ(got.size(), 2u);
      EXPECT_EQ(got[0].substr(0, got[0].find('(')), c.token);
    }
  }
}

TEST(EndOfInput, RepeatsAndThenReadsWhateverYyinNames) {
  reset_scanner();
  FILE *first = file_with("a");
  FILE *second = file_with("b\n");
  yyrestart(first);
  EXPECT_EQ(scan_to_end(), (Tokens{"STRING(a)=a@0"}));
  EXPECT_EQ(yylex(), 0);
  EXPECT_EQ(yylex(), 0);
  EXPECT_STREQ(yytext, "");
  yyin = second;
  EXPECT_EQ(scan_to_end(), (Tokens{"STRING(b)=b@0"}));
  std::fclose(first);
  std::fclose(second);
}

TEST(Restart, DropsTheUnreadTextAndKeepsTheCapacity) {
  reset_scanner();
  FILE *first = file_with("; " + std::string(20000, 'c') + "\nseed 1 mus 2\n");
  FILE *second = file_with("mua");
  ScanBuffer *b = yy_create_buffer(first, 16384);
  yy_switch_to_buffer(b);
  EXPECT_EQ(describe_token(yylex()), "SEED(seed)@1");
  EXPECT_EQ(parsefile(second), 1);  // the harness's yyparse counts tokens
  EXPECT_EQ(b->capacity, 32768u);
  EXPECT_EQ(b->stream, second);
  EXPECT_EQ(b->status, SB_NEW);  // the end of the stream was met
  yy_delete_buffer(b);
  std::fclose(first);
  std::fclose(second);
}

TEST(Restart, TheNextParseStartsFromTheNewStream) {
  reset_scanner();
  FILE *first = file_with("seed 1 mus 2");
  FILE *second = file_with("mua");
  yyrestart(first);
  EXPECT_EQ(describe_token(yylex()), "SEED(seed)@0");
  yyrestart(second);
  EXPECT_EQ(scan_to_end(), (Tokens{"MUA(mua)@0"}));
  std::fclose(first);
  std::fclose(second);
}

TEST(Restart, AnEmptyTextsBufferGrowsToTakeTheStream) {
  reset_scanner();
  ScanBuffer *b = yy_scan_string("");
  EXPECT_EQ(yylex(), 0);
  FILE *f = file_with("seed 1\n; " + std::string(100, 'c') + "\nmus");
  EXPECT_EQ(parsefile(f), 3);  // the harness's yyparse counts tokens
  EXPECT_GT(b->capacity, 100u);
  yy_delete_buffer(b);
  std::fclose(f);
}

TEST(MemoryBuffer, RefusesMemoryWithoutTwoEndMarks) {
  struct Refusal {
    std::string memory;
  } cases[] = {{""}, {std::string(1, '\0')}, {std::string("a\0", 2)}, {std::string("ab\0", 3)},
               {std::string("\0b", 2)}};
  for (Refusal &c : cases) EXPECT_EQ(yy_scan_buffer(c.memory.data(), static_cast<unsigned>(c.memory.size())), nullptr);
  EXPECT_EQ(yy_scan_buffer(nullptr, 4), nullptr);
}

// Memory whose length an int cannot hold (a sparse mapping, so that the
// end marks are there without the gigabytes being touched).
TEST(MemoryBuffer, RefusesMemoryBeyondTheIntRange) {
  const size_t size = static_cast<size_t>(INT_MAX) + 3;
  void *memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  EXPECT_EQ(yy_scan_buffer(static_cast<char *>(memory), static_cast<unsigned>(size)), nullptr);
  munmap(memory, size);
}

TEST(MemoryBuffer, ScansCallerMemoryInPlace) {
  reset_scanner();
  char memory[] = "dx 2\0\0";
  ScanBuffer *b = yy_scan_buffer(memory, sizeof memory - 1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->capacity, 4u);
  EXPECT_EQ(b->owns_chars, 0);
  EXPECT_EQ(describe_token(yylex()), "DX(dx)@0");
  EXPECT_EQ(yytext, memory);  // terminated in place, not copied
  EXPECT_EQ(memory[2], '\0');
  EXPECT_EQ(scan_to_end(), (Tokens{"INTEGER(2)=2@0"}));
  yy_delete_buffer(b);
}

TEST(MemoryBuffer, EndsWithoutReadingYyin) {
  reset_scanner();
  ScanBuffer *b = yy_scan_string("");
  FILE *untouched = file_with("seed");
  yyin = untouched;  // assigned while the buffer is new
  EXPECT_EQ(yylex(), 0);
  EXPECT_EQ(yylex(), 0);
  EXPECT_EQ(std::ftell(untouched), 0);
  yy_delete_buffer(b);
  std::fclose(untouched);
}

TEST(MemoryBuffer, BytesAreCopiedAndMayHoldNuls) {
  reset_scanner();
  std::string bytes("g\0n", 3);
  ScanBuffer *b = yy_scan_bytes(bytes.data(), 3);
  bytes = "xxx";
  EXPECT_EQ(b->owns_chars, 1);
  EXPECT_EQ(scan_to_end(), (Tokens{"G(g)@0", "error()@0", "INDEX(n)@0"}));
  yy_delete_buffer(b);
}

// A new buffer is taken up (SB_NORMAL, yyin its stream) at the first NUL
// a match reads, be it the end mark or a NUL of the data; a comment and a
// line read in IN_QUOTE read every byte up to their ends.
TEST(MemoryBuffer, IsTakenUpAtTheFirstNulAMatchReads) {
  const struct {
    std::string text;
    int status;
  } cases[] = {
      {std::string("a\0b\n", 4), SB_NORMAL},
      {std::string(";\0x\nb c", 8), SB_NORMAL},
      {std::string(";x\0\nb c", 8), SB_NORMAL},
      {std::string("\"a\0b\" c\n", 8), SB_NORMAL},
      {";x", SB_NORMAL},
      {";x\nb c", SB_NEW},
      // Comments with a word of text after the ';': a NUL before the
      // newline is read, one after it is not.
      {std::string(";x\0\nb c d e f", 13), SB_NORMAL},
      {std::string(";x\nb c\0 d e f", 13), SB_NEW},
      {"\"ab\" c\n", SB_NEW},
  };
  for (const auto &c : cases) {
    reset_scanner();
    ScanBuffer *b = yy_scan_bytes(c.text.data(), static_cast<int>(c.text.size()));
    yylex();
    EXPECT_EQ(b->status, c.status) << escaped(c.text);
    yy_delete_buffer(b);
  }
}

TEST(Switching, EachBufferResumesWhereItWasLeft) {
  reset_scanner();
  ScanBuffer *one = yy_scan_string("a b c");
  ScanBuffer *two = yy_scan_string("x y z");
  EXPECT_EQ(describe_token(yylex()), "STRING(x)=x@0");
  yy_switch_to_buffer(one);
  EXPECT_EQ(describe_token(yylex()), "STRING(a)=a@0");
  yy_switch_to_buffer(two);
  EXPECT_EQ(describe_token(yylex()), "STRING(y)=y@0");
  yy_switch_to_buffer(one);
  EXPECT_EQ(scan_to_end(), (Tokens{"STRING(b)=b@0", "STRING(c)=c@0"}));
  yy_delete_buffer(one);
  yy_delete_buffer(two);
}

// A caller may switch to another buffer and back between two tokens, or
// inside yyerror, in the middle of a call, and get the same tokens.  The
// text opens a quote on one line and closes it on the next, holds comments,
// stray characters and a NUL, and comes from a stream in small reads.
TEST(Switching, AwayAndBackChangesNoToken) {
  const std::string text("seed 1 \"a ! b\n; c \x01\nx \"q\" ~ 2.5 ;\"\0\n\"d\"e ;", 42);
  reset_scanner();
  const Tokens want = scan_memory(text);
  static ScanBuffer *home;
  after_report = [] {
    ScanBuffer *away = yy_scan_string("x");
    yy_switch_to_buffer(home);
    yy_delete_buffer(away);
  };
  for (int size : {3, 16384}) {
    reset_scanner();
    FILE *f = file_with(text);
    home = yy_create_buffer(f, size);
    yy_switch_to_buffer(home);
    Tokens got;
    for (;;) {
      const int token = yylex();
      for (std::string &r : take_reports()) got.push_back("error" + r.substr(r.find('(')));
      if (token == 0) break;
      got.push_back(describe_token(token));
      ScanBuffer *away = yy_scan_string("");
      EXPECT_EQ(yylex(), 0);
      yy_switch_to_buffer(home);
      yy_delete_buffer(away);
    }
    EXPECT_EQ(got, want) << "buffer of " << size;
    yy_delete_buffer(home);
    std::fclose(f);
  }
  after_report = nullptr;
}

TEST(Switching, ToTheCurrentBufferChangesNothing) {
  reset_scanner();
  ScanBuffer *b = yy_scan_string("a b c");
  EXPECT_EQ(describe_token(yylex()), "STRING(a)=a@0");
  yy_switch_to_buffer(b);
  EXPECT_EQ(scan_to_end(), (Tokens{"STRING(b)=b@0", "STRING(c)=c@0"}));
  yy_delete_buffer(b);
}

// As a lex scanner's: no buffer is nothing to flush, initialise, load or
// delete, and yylex goes on with yyin.
TEST(Switching, WithoutABufferTheCallsDoNothing) {
  reset_scanner();
  yy_delete_buffer(yy_scan_string("a"));
  yy_flush_buffer(nullptr);
  yy_init_buffer(nullptr, stdin);
  yy_load_buffer_state();
  yy_delete_buffer(nullptr);
  FILE *f = file_with("mus");
  yyin = f;
  EXPECT_EQ(scan_to_end(), (Tokens{"MUS(mus)@0"}));
  std::fclose(f);
}

TEST(Switching, AfterTheCurrentBufferIsDeletedYylexReadsYyin) {
  reset_scanner();
  ScanBuffer *b = yy_scan_string("a b");
  EXPECT_EQ(describe_token(yylex()), "STRING(a)=a@0");
  yy_delete_buffer(b);
  FILE *f = file_with("mus");
  yyin = f;
  EXPECT_EQ(scan_to_end(), (Tokens{"MUS(mus)@0"}));
  std::fclose(f);
}

// yyerror may delete the buffer it was called from: the scan goes on as the
// next call would, through a new buffer on yyin, and never touches the old.
TEST(Switching, AfterYyerrorDeletesTheCurrentBufferTheScanReadsYyin) {
  reset_scanner();
  static ScanBuffer *b;
  static FILE *f;
  b = yy_scan_string("a ! b");
  f = file_with("mus");
  after_report = [] {
    yy_delete_buffer(b);
    yyin = f;
  };
  EXPECT_EQ(scan_to_end(), (Tokens{"STRING(a)=a@0", "error(!)@0", "MUS(mus)@0"}));
  after_report = nullptr;
  std::fclose(f);
}

TEST(Flush, DropsTheBufferedText) {
  reset_scanner();
  FILE *f = file_with("a b c");
  ScanBuffer *b = yy_create_buffer(f, 16384);
  yy_switch_to_buffer(b);
  EXPECT_EQ(describe_token(yylex()), "STRING(a)=a@0");
  yy_flush_buffer(b);
  EXPECT_EQ(b->status, SB_NEW);
  EXPECT_EQ(yylex(), 0);  // the stream was read to its end already
  yy_delete_buffer(b);
  std::fclose(f);
}

TEST(Growth, StaysWithinTheIntRange) {
  struct Step {
    unsigned from, to;
  } steps[] = {{1, 2}, {16384, 32768}, {1u << 30, (1u << 30) + (1u << 27)},
               {2000000000u, 2147483646u}, {2147483646u, 0}, {0, 1}};
  for (const Step &s : steps) {
    EXPECT_EQ(scan_grown_capacity(s.from), s.to) << s.from;
  }
}

// Inputs on which re-reading the pending text, per token or per refill,
// would take minutes instead of milliseconds (the cost itself is shown by
// the shape benchmarks); here they must come out whole and right.
TEST(LargeInput, LongLinesLongTokensAndNulsScanWhole) {
  struct Case {
    const char *name;
    std::string text;
    size_t tokens;
  } cases[] = {
      {"many tokens on one line in IN_QUOTE", "\"open\n" + [] {
         std::string line;
         while (line.size() < (4u << 20)) line += "ab ";
         return line;
       }(), 1 + (4u << 20) / 3 + 1},
      {"a comment of 16 MB read in blocks", "; " + std::string(16u << 20, 'c') + "\ng", 1},
      {"a comment of NULs", ";" + std::string(1u << 20, '\0') + "\ng", 1},
      {"a word of 8 MB read in blocks", std::string(8u << 20, 'w'), 1},
  };
  for (const Case &c : cases) {
    reset_scanner();
    FILE *f = file_with(c.text);
    yyrestart(f);
    size_t tokens = 0;
    while (yylex() != 0) ++tokens;
    std::fclose(f);
    EXPECT_EQ(tokens, c.tokens) << c.name;
  }
  reset_scanner();
}

// --- fatal errors ---------------------------------------------------------

struct Outcome {
  int status;
  std::string out, err;
};

std::string drain(int fd) {
  std::string text;
  char buf[256];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  close(fd);
  return text;
}

Outcome in_child(const std::function<void()> &body) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {-1, "", "pipe"};
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    body();
    std::exit(0);
  }
  close(out[1]);
  close(err[1]);
  Outcome o{};
  o.out = drain(out[0]);
  o.err = drain(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

// A text of 4 GiB and 1 MiB, NUL-terminated (its length cut to an int
// would be 1 MiB), without the memory: one mebibyte of 'x' mapped over and
// over, then zeros.  Null when the mappings cannot be made.
const char *text_longer_than_an_int() {
  constexpr size_t kPiece = size_t{1} << 20;
  constexpr size_t kPieces = (size_t{1} << 32) / kPiece + 1;
  FILE *f = std::tmpfile();
  if (f == nullptr) return nullptr;
  const std::string piece(kPiece, 'x');
  if (std::fwrite(piece.data(), 1, kPiece, f) != kPiece || std::fflush(f) != 0) return nullptr;
  void *room = mmap(nullptr, (kPieces + 1) * kPiece, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (room == MAP_FAILED) return nullptr;
  char *base = static_cast<char *>(room);
  for (size_t i = 0; i < kPieces; ++i)
    if (mmap(base + i * kPiece, kPiece, PROT_READ, MAP_SHARED | MAP_FIXED, fileno(f), 0) == MAP_FAILED) return nullptr;
  return base;
}

TEST(Fatal, EachFailureEndsWithItsMessageAndStatus2) {
  struct Case {
    const char *name;
    std::function<void()> body;
    const char *message;
  } cases[] = {
      {"read_error", [] { yyrestart(std::fopen("/", "r")); yylex(); }, "input in flex scanner failed\n"},
      {"negative_length", [] { yy_scan_bytes("x", -1); }, "bad buffer in yy_scan_bytes()\n"},
      {"string_beyond_int",
       [] {
         const char *text = text_longer_than_an_int();
         if (text == nullptr) std::exit(3);
         yy_scan_string(text);
       },
       "bad buffer in yy_scan_bytes()\n"},
      {"zero_size", [] { yy_create_buffer(stdin, 0); }, "bad buffer size in yy_create_buffer()\n"},
      {"negative_size", [] { yy_create_buffer(stdin, -5); }, "bad buffer size in yy_create_buffer()\n"},
      {"size_beyond_int", [] { yy_create_buffer(stdin, INT_MAX); }, "bad buffer size in yy_create_buffer()\n"},
      {"memory_cannot_grow",
       [] {
         // Memory that claims to be refillable: the token outgrows it.
         static char memory[] = "abcdef\0";
         ScanBuffer *b = yy_scan_buffer(memory, sizeof memory);
         b->refill = 1;
         b->stream = std::tmpfile();
         yyin = b->stream;
         yylex();
       },
       "fatal error - scanner input buffer overflow\n"},
      {"end_of_buffer_missed",
       [] {
         // The new buffer's count shrinks under the scanner before its first end mark.
         static char memory[] = "abcdef\0";
         ScanBuffer *b = yy_scan_buffer(memory, sizeof memory);
         b->n_chars = 2;
         yylex();
       },
       "fatal flex scanner internal error--end of buffer missed\n"},
  };
  for (const Case &c : cases) {
    Outcome o = in_child(c.body);
    EXPECT_EQ(o.status, 2) << c.name;
    EXPECT_EQ(o.err, c.message) << c.name;
  }
}

// yyin left unset is standard input, after the current buffer was deleted
// as at the first call.
TEST(Switching, AfterTheCurrentBufferIsDeletedAnUnsetYyinIsStandardInput) {
  Outcome o = in_child([] {
    reset_scanner();
    yy_delete_buffer(yy_scan_string("a"));
    yyin = nullptr;
    dup2(fileno(file_with("mus")), STDIN_FILENO);
    const int token = yylex();
    std::printf("%s %d", describe_token(token).c_str(), yyin == stdin);
  });
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "MUS(mus)@0 1");
}

TEST(Fatal, OutputWrittenBeforeIsFlushed) {
  Outcome o = in_child([] {
    std::printf("converted");
    yy_scan_bytes("", -1);
  });
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.out, "converted");
}

}  // namespace
