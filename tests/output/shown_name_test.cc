// File names as a terminal is shown them: every control character escaped,
// every other byte as it is.
#include <gtest/gtest.h>

#include <string>

#include "output/shown_name.h"

namespace {

struct Case {
  std::string name, shown;
};

TEST(ShownName, EscapesControlCharactersAndNothingElse) {
  const Case cases[] = {
      {"a.cfg", "a.cfg"},
      {"", ""},
      {"dir/with space\\back.cfg", "dir/with space\\back.cfg"},
      {"\x1b]0;title\x07x.cfg", "\\x1b]0;title\\x07x.cfg"},
      {"a\nfile:1:1: error: forged", "a\\nfile:1:1: error: forged"},
      {"tab\there\rcr", "tab\\there\\rcr"},
      {std::string("nul\0in", 6), "nul\\x00in"},
      {"del\x7f", "del\\x7f"},
      {"\x1f\x20", "\\x1f "},
      // UTF-8 letters stay; the C1 controls encoded in UTF-8 do not.
      {"r\xc3\xa9sum\xc3\xa9_\xe2\x82\xac_\xf0\x9f\x98\x80.cfg", "r\xc3\xa9sum\xc3\xa9_\xe2\x82\xac_\xf0\x9f\x98\x80.cfg"},
      {"csi\xc2\x9b" "31m", "csi\\xc2\\x9b31m"},
      {"nbsp\xc2\xa0", "nbsp\xc2\xa0"},
      // Bytes that are no UTF-8: the C1 range escaped, Latin-1 letters kept.
      {"csi\x9b" "31m", "csi\\x9b31m"},
      {"caf\xe9.cfg", "caf\xe9.cfg"},
      {"\xc2", "\xc2"},              // a lead byte at the end
      {"\xe2\x82", "\xe2\\x82"},     // a character cut short: its C1 byte alone
      {"\xe0\x80\x80", "\xe0\\x80\\x80"},  // an overlong form: its bytes one by one
      {"\xed\xa0\x80", "\xed\xa0\\x80"},  // a surrogate: 0xa0 is no C1 byte
      {"\xf1\x80\x80\x80\xf4\x8f\xbf\xbf", "\xf1\x80\x80\x80\xf4\x8f\xbf\xbf"},  // U+40000, U+10FFFF
      {"\xf4\x90\x80\x80", "\xf4\\x90\\x80\\x80"},  // beyond U+10FFFF
      {"\xf5\x80", "\xf5\\x80"},                  // no lead byte
      {"\xe2\x82x", "\xe2\\x82x"},                // a third byte that does not go on
  };
  for (const Case &c : cases) EXPECT_EQ(shown_name(c.name), c.shown) << c.shown;
}

}  // namespace
