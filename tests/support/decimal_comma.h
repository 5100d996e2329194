// A locale whose decimal point is ",", built for the test from the C
// library's sources (Debian package locales) into a temporary directory.
//
//   DecimalComma locale;
//   locale.set();
//   if (IsSkipped() || HasFatalFailure()) return;
//
// The destructor puts LC_NUMERIC back to "C" and removes the directory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "tests/support/required_tool.h"

class DecimalComma {
 public:
  void set() {
    const char *source = "/usr/share/i18n/locales/de_DE";
    if (access(source, R_OK) != 0) {
      if (::test_support::under_ci()) FAIL() << source << " not found (Debian package locales), required under CI";
      GTEST_SKIP() << "SKIPPED: " << ::test_support::missing_tool(source, "locales");
    }
    char dir[] = "/tmp/lumenprep_localeXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    const std::string build = "localedef -c -i de_DE -f UTF-8 " + dir_ + "/de_DE.UTF-8 >/dev/null 2>&1";
    ASSERT_EQ(std::system(build.c_str()), 0) << build;
    setenv("LOCPATH", dir, 1);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
  }

  ~DecimalComma() {
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
    if (!dir_.empty()) std::system(("rm -rf " + dir_).c_str());
  }

 private:
  std::string dir_;
};
