#include "tools/common/write_generated.h"

#include <cstdio>
#include <fstream>

namespace generators {

bool write_generated(const std::string &path, const std::string &text) {
  const std::string partial = path + ".partial";
  {
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file.flush()) return false;
  }
  return std::rename(partial.c_str(), path.c_str()) == 0;
}

}  // namespace generators
