// A configuration's bytes as the programs read a file's: through the text
// layer, CR LF as LF, with the way back from an offset in what was read to
// one in the bytes given.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumen {

class TextAsRead {
 public:
  explicit TextAsRead(std::string_view given);

  // What the scanner reads.
  const std::string &text() const { return text_; }
  // The offset in the bytes given of offset `at` in text(); -1 stays -1.
  long long given_offset(long long at) const;

 private:
  std::string text_;
  // The offsets in text() of each LF that stood for a CR LF pair.
  std::vector<long long> joined_;
};

}  // namespace lumen
