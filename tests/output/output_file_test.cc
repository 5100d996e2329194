// The output file's removal of a partial file when the name no longer leads
// to the file written: nothing else is removed, and the message says why.
#include "output/output_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::string temp_path(const std::string &leaf) {
  return ::testing::TempDir() + "lumenprep_output_file_" + std::to_string(getpid()) + "_" + leaf;
}

off_t size_of(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// Writes a little, fails as a full disk does, and finishes: the report.
std::string fail_after(OutputFile &file, void (*meanwhile)()) {
  fputs("1000\n17\n", file.stream());
  fflush(file.stream());
  meanwhile();
  errno = ENOSPC;
  file.write_failed();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(file.finish(), 1);
  return ::testing::internal::GetCapturedStderr();
}

const std::string kFile = temp_path("file"), kLink = temp_path("link"), kKept = temp_path("kept");

TEST(OutputFileRemoval, LinkWhoseFileWasRemovedMeanwhile) {
  std::remove(kLink.c_str());
  ASSERT_EQ(symlink(kFile.c_str(), kLink.c_str()), 0);
  OutputFile file(kLink.c_str());
  ASSERT_NE(file.stream(), nullptr);
  EXPECT_EQ(fail_after(file, [] { std::remove(kFile.c_str()); }),
            "Can't write output file: No space left on device\n"
            "Can't remove the partial output file that the link \"" + kLink + "\" points to: No such file or directory\n");
  std::remove(kLink.c_str());
}

// Another file under the name is left alone; the one written, still
// reachable here through a hard link kept by the test, holds nothing.
TEST(OutputFileRemoval, NameThatNamesAnotherFileNow) {
  OutputFile file(kFile.c_str());
  ASSERT_NE(file.stream(), nullptr);
  ASSERT_EQ(link(kFile.c_str(), kKept.c_str()), 0);
  EXPECT_EQ(fail_after(file,
                       [] {
                         std::remove(kFile.c_str());
                         std::ofstream(kFile) << "another file\n";
                       }),
            "Can't write output file: No space left on device\n"
            "Can't remove the partial output file \"" + kFile +
                "\": it names another file now; the one written was emptied\n");
  EXPECT_EQ(size_of(kFile), 13);
  EXPECT_EQ(size_of(kKept), 0);
  std::remove(kFile.c_str());
  std::remove(kKept.c_str());
}

}  // namespace
