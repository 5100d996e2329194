#include "reader/text_stream.h"

#include "reader/input_limit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include <sys/types.h>
#include <unistd.h>

namespace {

FILE *raw_holding(const std::string &bytes) {
  FILE *raw = tmpfile();
  fwrite(bytes.data(), 1, bytes.size(), raw);
  rewind(raw);
  return raw;
}

// Reads byte by byte, so that the wrapper refills with reads of its buffer size.
std::string read_all(FILE *fp) {
  std::string text;
  for (int c; (c = getc(fp)) != EOF;) text.push_back(static_cast<char>(c));
  return text;
}

TEST(TextStream, TurnsEachCrLfIntoLf) {
  using namespace std::string_literals;
  const struct {
    const char *name;
    std::string raw, text;
  } cases[] = {
      {"crlf_lines", "seed 1\r\nfreq 2\r\n", "seed 1\nfreq 2\n"},
      {"lf_lines", "seed 1\nfreq 2\n", "seed 1\nfreq 2\n"},
      {"lone_cr", "a\rb", "a\rb"},
      {"lone_cr_at_end", "end\r", "end\r"},
      {"cr_before_crlf", "\r\r\n", "\r\n"},
      {"lf_before_cr", "x\n\r", "x\n\r"},
      {"pairs_back_to_back", "\r\n\r\n\r\n", "\n\n\n"},
      {"nul_bytes_kept", "a\0\r\nb"s, "a\0\nb"s},
      {"empty", "", ""},
  };
  // Buffer sizes 1 and 2 split nearly every pair across two reads.
  for (size_t buffer : {1, 2, 3, 5, 4096}) {
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(c.name) + " with buffer " + std::to_string(buffer));
      FILE *text = wrap_text_stream(raw_holding(c.raw));
      ASSERT_NE(text, nullptr);
      std::vector<char> space(buffer);  // glibc ignores the size unless given the space
      ASSERT_EQ(setvbuf(text, space.data(), _IOFBF, buffer), 0);
      EXPECT_EQ(read_all(text), c.text);
      EXPECT_FALSE(ferror(text));
      fclose(text);
    }
  }
}

// A raw stream that yields its bytes and then fails.
struct Failing {
  std::string bytes;
  size_t at = 0;
  int closes = 0;
};

FILE *failing_stream(Failing &f) {
  cookie_io_functions_t io{};
  io.read = [](void *cookie, char *buf, size_t size) -> ssize_t {
    auto &f = *static_cast<Failing *>(cookie);
    if (f.at == f.bytes.size()) {
      errno = EIO;
      return -1;
    }
    size_t n = f.bytes.copy(buf, size, f.at);
    f.at += n;
    return static_cast<ssize_t>(n);
  };
  io.close = [](void *cookie) {
    ++static_cast<Failing *>(cookie)->closes;
    return 0;
  };
  return fopencookie(&f, "r", io);
}

TEST(TextStream, ReadErrorSetsTheErrorIndicator) {
  for (const char *bytes : {"", "ab", "a\r"}) {
    SCOPED_TRACE(bytes);
    Failing f{bytes};
    FILE *text = wrap_text_stream(failing_stream(f));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(read_all(text), bytes);
    EXPECT_TRUE(ferror(text));
    EXPECT_EQ(getc(text), EOF);  // and stays failed
    EXPECT_EQ(f.closes, 0);
    fclose(text);
    EXPECT_EQ(f.closes, 1);  // closing the wrapper closes the raw stream
  }
}

// The read system calls this process has made so far.
long read_calls() {
  FILE *io = fopen("/proc/self/io", "r");
  if (io == nullptr) return -1;
  long calls = -1;
  char name[32];
  long value;
  while (fscanf(io, "%31[^:]: %ld\n", name, &value) == 2)
    if (std::string(name) == "syscr") calls = value;
  fclose(io);
  return calls;
}

// The scanner reads blocks of 8192 bytes, and one more at the end: a small
// file takes one read for its bytes and one for its end, nothing more.
TEST(TextStream, ReadsNothingMoreOnceTheFileHasEnded) {
  char name[] = "/tmp/text_stream_test.XXXXXX";
  int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "seed 1\r\n", 8), 8);
  close(fd);
  // Reading the count takes reads of its own.
  const long before = read_calls(), calibration = read_calls() - before;
  FILE *text = open_text_file(name);
  ASSERT_NE(text, nullptr);
  std::vector<char> block(8192);
  const long start = read_calls();
  EXPECT_EQ(fread(block.data(), 1, block.size(), text), 7u);
  EXPECT_EQ(fread(block.data(), 1, block.size(), text), 0u);
  const long made = read_calls() - start - calibration;
  fclose(text);
  unlink(name);
  if (before < 0) GTEST_SKIP() << "no /proc/self/io";
  EXPECT_EQ(made, 2);
}

// A CR that ends a block of the file is settled by the byte after it, read
// from the file itself (the file is read through no buffer of its own).
TEST(TextStream, FileWithCarriageReturnAtTheEndOfABlock) {
  for (const char *after : {"\n", "x", "", "end"}) {
    SCOPED_TRACE(after);
    const bool ends = std::string(after) == "end";  // the file ends with that CR
    const std::string bytes = std::string(8191, 'a') + "\r" + (ends ? "" : after + std::string("tail\r\n"));
    char name[] = "/tmp/text_stream_test.XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    FILE *text = open_text_file(name);
    ASSERT_NE(text, nullptr);
    std::string expected = bytes.substr(0, 8191) + (*after == '\n' ? "\n" : std::string("\r") + after) + "tail\n";
    if (ends) expected = bytes;
    EXPECT_EQ(read_all(text), expected);
    fclose(text);
    unlink(name);
  }
}

// A directory opens, but its first read fails; the failure stays, and the
// file is not read again.
TEST(TextStream, FileReadErrorSetsTheErrorIndicator) {
  FILE *text = open_text_file(testing::TempDir().c_str());
  ASSERT_NE(text, nullptr);
  errno = 0;
  EXPECT_EQ(getc(text), EOF);
  EXPECT_TRUE(ferror(text));
  EXPECT_EQ(errno, EISDIR);
  clearerr(text);
  const long before = read_calls(), calibration = read_calls() - before;
  const long start = read_calls();
  EXPECT_EQ(getc(text), EOF);
  const long made = read_calls() - start - calibration;
  EXPECT_TRUE(ferror(text));
  fclose(text);
  if (before < 0) GTEST_SKIP() << "no /proc/self/io";
  EXPECT_EQ(made, 0);
}

// Files open side by side each read their own bytes, whichever is closed first.
TEST(TextStream, SeveralFilesOpenAtOnce) {
  for (const std::vector<int> &closing : std::vector<std::vector<int>>{{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {1, 2, 0}}) {
    std::vector<std::string> names;
    std::vector<FILE *> texts;
    for (int i = 0; i < 3; ++i) {
      names.push_back(testing::TempDir() + "text_stream_" + std::to_string(getpid()) + "_" + std::to_string(i));
      std::ofstream(names.back(), std::ios::binary) << "file " << i << "\r\n";
      texts.push_back(open_text_file(names.back().c_str()));
      ASSERT_NE(texts.back(), nullptr);
    }
    for (int i : closing) {
      EXPECT_EQ(read_all(texts[i]), "file " + std::to_string(i) + "\n");
      EXPECT_EQ(fclose(texts[i]), 0);
      std::remove(names[i].c_str());
    }
  }
}

TEST(TextStream, MissingFileIsNotOpened) {
  errno = 0;
  EXPECT_EQ(open_text_file("/nonexistent-lumenprep-dir/a.cfg"), nullptr);
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace

namespace {

int refusals = 0;
void count_refusal(const char *) { ++refusals; }

}  // namespace

// A file of exactly the limit reads whole; one byte more, and the bytes
// before the limit are read, then the read fails (the caller told once).
// The CR LF pairs count as the file holds them, two bytes each.
TEST(TextStream, FileBeyondTheLimitIsRefusedAtTheLimit) {
  const std::string name = testing::TempDir() + "text_stream_limit_" + std::to_string(getpid());
  const unsigned long long saved = max_input();
  set_max_input(10);
  for (const std::string &bytes : {std::string("0123456789"), std::string("0123\r\n6789"), std::string("0123456789a"),
                                   std::string(100000, 'a')}) {
    SCOPED_TRACE(bytes.substr(0, 12));
    std::ofstream(name, std::ios::binary) << bytes;
    refusals = 0;
    FILE *text = open_text_file(name.c_str(), count_refusal);
    ASSERT_NE(text, nullptr);
    const bool over = bytes.size() > 10;
    std::string read;
    for (int c; (c = getc(text)) != EOF;) read += static_cast<char>(c);
    EXPECT_EQ(ferror(text) != 0, over);
    EXPECT_EQ(text_file_over_limit(), over);
    EXPECT_EQ(refusals, over ? 1 : 0);
    if (over) {
      EXPECT_EQ(errno, EFBIG);
    }
    std::string kept = bytes.substr(0, 10);
    if (kept == "0123\r\n6789") kept = "0123\n6789";
    EXPECT_EQ(read, kept);
    fclose(text);
  }
  set_max_input(saved);
  std::remove(name.c_str());
}

struct SizeCase {
  const char *text;
  bool valid;
  unsigned long long bytes;
};

TEST(MaxInput, ParsesBytesAndBinaryUnits) {
  const SizeCase cases[] = {
      {"1", true, 1},          {"65536", true, 65536},       {"512K", true, 512ULL << 10},
      {"64M", true, 64ULL << 20}, {"2G", true, 2ULL << 30},  {"18446744073709551615", true, ~0ULL},
      {"0", false, 0},         {"", false, 0},               {"-1", false, 0},
      {" 1", false, 0},        {"+1", false, 0},             {"1k", false, 0},
      {"1KB", false, 0},       {"1T", false, 0},             {"1.5G", false, 0},
      {"G", false, 0},
      {"18446744073709551616", false, 0}, {"17179869184G", false, 0},
  };
  for (const SizeCase &c : cases) {
    unsigned long long bytes = 7;
    EXPECT_EQ(parse_max_input(c.text, bytes), c.valid) << c.text;
    EXPECT_EQ(bytes, c.valid ? c.bytes : 7) << c.text;
  }
}
