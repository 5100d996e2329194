// Write failures of the simulator input file that a full disk does not
// show: a file-size limit reached in the middle of the writes or only at
// the final flush, on a named file and on standard output. Each must be
// reported and give the result 1, never success, and a named file that
// holds part of the record must not be left behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/sim_config.h"
#include "output/input_file.h"
#include "output/replacement_file.h"
#include "tests/fault/child_run.h"
#include "tests/support/record.h"

namespace {

constexpr rlim_t kFileLimit = 100;  // bytes: below even the smallest record

SimConfig small_record() {
  static SimConfig c;
  fresh_record(c);
  c.nsrc = 1;
  return c;
}

// Tens of kilobytes: the writes outgrow the stream's buffer, so a write
// itself fails before the close.
SimConfig large_record() {
  SimConfig c = small_record();
  c.ntissue = MAXTISSUE - 1;
  c.nsrc = MAXDET;
  c.ndet = MAXDET;
  return c;
}

rlimit saved_limit;

void limit_file_size() {
  std::signal(SIGXFSZ, SIG_IGN);  // report EFBIG instead of ending the process
  if (getrlimit(RLIMIT_FSIZE, &saved_limit) != 0) _exit(3);
  rlimit r{kFileLimit, saved_limit.rlim_max};
  if (setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(3);
}

// Ends the child with the limit lifted, so that what runs at exit (a
// coverage build's counters) is written whole.
[[noreturn]] void end_child(int status) {
  if (setrlimit(RLIMIT_FSIZE, &saved_limit) != 0) _exit(3);
  std::exit(status);
}

struct Case {
  const char *name;
  SimConfig (*record)();
  bool to_stdout;
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

// A scratch file of this process, so that runs side by side (two build
// folders, a sanitizer build) never write each other's file.
std::string scratch_path(const std::string &name) {
  return testing::TempDir() + "lumenprep_fault_" + std::to_string(getpid()) + "_" + name + ".txt";
}

class FileSizeLimit : public testing::TestWithParam<Case> {};

TEST_P(FileSizeLimit, IsReportedAndFails) {
  const Case &c = GetParam();
  const std::string path = scratch_path(c.name);
  const SimConfig record = c.record();
  EXPECT_EXIT(
      {
        limit_file_size();
        if (c.to_stdout) {
          int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
          if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(3);
        }
        end_child(write_input_file(record, c.to_stdout ? "-" : path.c_str()));
      },
      testing::ExitedWithCode(1),
      c.to_stdout ? "^Can't write output file: File too large\n$"
                  // the limit applies to the captured report too: its end is cut off
                  : "^Can't write output file: File too large\nRemoved the partial output file \"");
  // A named file is removed; standard output (here a regular file too) stays.
  EXPECT_EQ(access(path.c_str(), F_OK) == 0, c.to_stdout) << path;
  unlink(path.c_str());
}

const Case kCases[] = {
    {"file_at_close", small_record, false},
    {"file_mid_write", large_record, false},
    {"stdout_at_flush", small_record, true},
    {"stdout_mid_write", large_record, true},
};

INSTANTIATE_TEST_SUITE_P(Output, FileSizeLimit, testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Tissue lines whose doubles printf writes itself between texts the writer
// puts together: the seg file name's length moves the byte at which the
// first write fails through every part of such a line, and each is reported.
TEST(FileSizeLimitInLinesPrintfWrites, IsReportedWhereverTheWriteFails) {
  SimConfig record = large_record();
  for (int i = 1; i < MAXTISSUE; ++i) record.mus[i] = record.mua[i] = 1e20;  // beyond the writer's own formatting
  const std::string path = scratch_path("printf_lines");
  for (size_t length = 0; length < 100; ++length) {  // more than a tissue line
    std::memset(record.seg_file, 'a', length);
    record.seg_file[length] = '\0';
    EXPECT_EXIT(
        {
          limit_file_size();
          end_child(write_input_file(record, path.c_str()));
        },
        testing::ExitedWithCode(1), "^Can't write output file: File too large\n")
        << "seg file name of " << length << " bytes";
    EXPECT_NE(access(path.c_str(), F_OK), 0) << path;
    unlink(path.c_str());
    if (HasFailure()) break;
  }
}

// The names through which an output file can be reached: after a failed
// write none of them may lead to the partial record. The file written is
// `file`; the output name given is `name`.
struct Reach {
  const char *name;
  void (*make)(const std::string &file, const std::string &name);
  // What must hold of `file` and `name` afterwards.
  void (*check)(const std::string &file, const std::string &name);
};

void PrintTo(const Reach &r, std::ostream *os) { *os << r.name; }

bool exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }
bool is_link(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}
off_t size_of(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}
mode_t permissions_of(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

const Reach kReaches[] = {
    {"plain_name", [](const std::string &, const std::string &) {},
     [](const std::string &, const std::string &name) { EXPECT_FALSE(exists(name)); }},
    // The file the link points to is removed; the link is left, dangling.
    {"symbolic_link",
     [](const std::string &file, const std::string &name) { ASSERT_EQ(symlink(file.c_str(), name.c_str()), 0); },
     [](const std::string &file, const std::string &name) {
       EXPECT_FALSE(exists(file));
       EXPECT_TRUE(is_link(name));
     }},
    // A link to a link, given by a relative path.
    {"chain_of_links",
     [](const std::string &file, const std::string &name) {
       const std::string middle = name + ".middle";
       ASSERT_EQ(symlink(file.c_str(), middle.c_str()), 0);
       ASSERT_EQ(symlink(middle.substr(middle.rfind('/') + 1).c_str(), name.c_str()), 0);
     },
     [](const std::string &file, const std::string &name) {
       EXPECT_FALSE(exists(file));
       EXPECT_TRUE(is_link(name));
       unlink((name + ".middle").c_str());
     }},
    // Another name of the same file keeps the file, emptied.
    {"hard_link",
     [](const std::string &file, const std::string &name) {
       std::ofstream(file) << "the output of an earlier run\n";
       ASSERT_EQ(link(file.c_str(), name.c_str()), 0);
     },
     [](const std::string &file, const std::string &name) {
       EXPECT_FALSE(exists(name));
       EXPECT_EQ(size_of(file), 0);
     }},
};

class FailedWriteThrough : public testing::TestWithParam<Reach> {};

TEST_P(FailedWriteThrough, LeavesNoPartialRecordBehindTheName) {
  const Reach &r = GetParam();
  const std::string file = scratch_path(std::string(r.name) + "_file"), name = scratch_path(std::string(r.name) + "_name");
  unlink(file.c_str());
  unlink(name.c_str());
  r.make(file, name);
  const SimConfig record = large_record();
  EXPECT_EXIT(
      {
        limit_file_size();
        end_child(write_input_file(record, name.c_str()));
      },
      testing::ExitedWithCode(1), "^Can't write output file: File too large\n");
  r.check(file, name);
  unlink(file.c_str());
  unlink(name.c_str());
}

INSTANTIATE_TEST_SUITE_P(Output, FailedWriteThrough, testing::ValuesIn(kReaches),
                         [](const auto &info) { return std::string(info.param.name); });

// A file rewritten beside itself: byte for byte as it was after a failed
// write, with no temporary file left in its folder; the new content whole
// after a sound one, the permissions and a link kept.
class Replacement : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "lumenprep_replaceXXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ + "/a.cfg";
    std::ofstream(file_) << kOld;
    ASSERT_EQ(chmod(file_.c_str(), 0640), 0);
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  // Every entry of the folder.
  std::string listing() const {
    std::string all;
    for (const auto &entry : std::filesystem::directory_iterator(dir_)) all += entry.path().filename().string() + " ";
    return all;
  }

  static constexpr const char *kOld = "nphotons 1000 ; the original\n";
  std::string dir_, file_;
};

int replace_with(const char *name, const std::string &content) {
  ReplacementFile file(name);
  if (file.stream() != nullptr && fwrite(content.data(), 1, content.size(), file.stream()) != content.size())
    file.write_failed();
  return file.commit();
}

// Beyond the limit and the original's size: failing at the final flush, or
// in a write of its own beyond the stream's buffer.
TEST_F(Replacement, FailedWriteLeavesTheFileAsItWas) {
  for (const std::size_t size : {std::size_t{4 * kFileLimit}, std::size_t{4 * BUFSIZ}}) {
    SCOPED_TRACE(size);
    const std::string content(size, 'x');
    EXPECT_EXIT(
        {
          limit_file_size();
          end_child(replace_with(file_.c_str(), content));
        },
        testing::ExitedWithCode(1), "^Can't write \".*/a.cfg\": File too large; it is left as it was\n$");
    EXPECT_EQ(child::slurp(file_), kOld);
    EXPECT_EQ(listing(), "a.cfg ");
  }
}

// The quiet form tells the caller which step failed.
TEST_F(Replacement, QuietCommitSaysWhatFailed) {
  ReplacementFile file((dir_ + "/no/such/folder.cfg").c_str());
  std::string why;
  EXPECT_EQ(file.commit(why), 1);
  EXPECT_EQ(why, "cannot create a file beside it: No such file or directory");
}

TEST_F(Replacement, SoundWriteReplacesTheContentAndKeepsPermissionsAndLink) {
  const std::string link = dir_ + "/link.cfg";
  ASSERT_EQ(symlink("a.cfg", link.c_str()), 0);
  EXPECT_EQ(replace_with(link.c_str(), "nphotons 2000\n"), 0);
  EXPECT_TRUE(is_link(link));
  EXPECT_EQ(child::slurp(file_), "nphotons 2000\n");
  EXPECT_EQ(permissions_of(file_), 0640u);
  EXPECT_EQ(listing().size(), std::string("a.cfg link.cfg ").size());
}

// A name that names nothing yet: the file is made, as a new file is.
TEST_F(Replacement, NewFileGetsTheUmasksPermissions) {
  const std::string name = dir_ + "/new.cfg";
  const mode_t mask = umask(022);
  EXPECT_EQ(replace_with(name.c_str(), "seed 3\n"), 0);
  umask(mask);
  EXPECT_EQ(child::slurp(name), "seed 3\n");
  EXPECT_EQ(permissions_of(name), 0644u);
}

// A link that leads nowhere has no file to replace: the link becomes the file.
TEST_F(Replacement, LinkThatLeadsNowhereIsReplacedItself) {
  const std::string link = dir_ + "/dangling.cfg";
  ASSERT_EQ(symlink("gone.cfg", link.c_str()), 0);
  EXPECT_EQ(replace_with(link.c_str(), "seed 4\n"), 0);
  EXPECT_FALSE(is_link(link));
  EXPECT_EQ(child::slurp(link), "seed 4\n");
}

// The rename fails (a folder of that name): nothing is left of the new text.
TEST_F(Replacement, FailedRenameLeavesNoTemporaryFile) {
  ASSERT_EQ(mkdir((dir_ + "/sub").c_str(), 0755), 0);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(replace_with((dir_ + "/sub").c_str(), "x"), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Can't write \"" + dir_ + "/sub\": Is a directory; it is left as it was\n");
  EXPECT_EQ(listing().size(), std::string("a.cfg sub ").size());
}

// Given up before commit (an error of the caller's): the file as it was.
TEST_F(Replacement, DroppedBeforeCommitLeavesTheFileAsItWas) {
  {
    ReplacementFile file(file_.c_str());
    ASSERT_NE(file.stream(), nullptr);
    fputs("half a", file.stream());
  }
  EXPECT_EQ(child::slurp(file_), kOld);
  EXPECT_EQ(listing(), "a.cfg ");
}

TEST_F(Replacement, FolderThatCannotBeWrittenIsReported) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(replace_with((dir_ + "/no/such/folder.cfg").c_str(), "x"), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Can't write \"" + dir_ + "/no/such/folder.cfg\": No such file or directory; it is left as it was\n");
}

}  // namespace
