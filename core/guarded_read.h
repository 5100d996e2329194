// The converter's reading of one stream, where a fatal error of the scanner
// comes back as a result instead of ending the process.
#pragma once

#include <cstdio>
#include <string>

#include "model/sim_config.h"

namespace lumen {

// read_config's result when the scanner failed; its message in `fatal`.
inline constexpr int kScannerFailed = -1;

// read_config on `record` (cleared here) and `fp`, under the policies in
// force.
int guarded_read(SimConfig &record, FILE *fp, std::string &fatal);

}  // namespace lumen
