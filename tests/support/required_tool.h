// Tests that run an outside program (a parser, a renderer) begin with
//
//   REQUIRE_TOOL("rsvg-convert", "librsvg2-bin");
//
// When the program is not on PATH the test is skipped with the reason and
// the Debian package that brings the program, also noted in the list that
// CTest shows after the run (tests/CMakeLists.txt); under continuous
// integration (CI set) the test fails instead.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace test_support {

inline bool on_path(const std::string &program) {
  const char *path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "";
  for (;;) {
    const std::size_t colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    if (dir.empty()) dir = ".";
    if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
}

inline bool under_ci() {
  const char *ci = std::getenv("CI");
  return ci != nullptr && *ci != '\0';
}

// The reason for skipping the current test, noted in the list.
inline std::string missing_tool(const std::string &program, const std::string &package) {
  const std::string why = program + " not found: install the Debian package " + package;
#ifdef LUMENPREP_SKIPPED_LIST
  if (FILE *list = std::fopen(LUMENPREP_SKIPPED_LIST, "a")) {
    const ::testing::TestInfo *t = ::testing::UnitTest::GetInstance()->current_test_info();
    std::fprintf(list, "%s.%s: %s\n", t->test_suite_name(), t->name(), why.c_str());
    std::fclose(list);
  }
#endif
  return why;
}

}  // namespace test_support

#define REQUIRE_TOOL(program, package)                                         \
  do {                                                                         \
    if (!::test_support::on_path(program)) {                                   \
      if (::test_support::under_ci())                                          \
        FAIL() << (program) << " not found (Debian package " << (package)      \
               << "), required under CI";                                      \
      GTEST_SKIP() << "SKIPPED: " << ::test_support::missing_tool(program, package); \
    }                                                                          \
  } while (0)
