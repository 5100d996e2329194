// Reads one fuzz input as a configuration file, the way the programs do:
// through the text layer, with defaults, derivation and validation, from
// the scanner's INITIAL state so that a finding replays alone. The
// process-ending exits of the reader return here (the binary is linked
// with --wrap=exit); any end other than a rejected file is a finding.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/sim_config.h"

namespace fuzz_input {

// True when the file reads and `config` holds the completed, validated record.
bool read(const uint8_t *data, size_t size, SimConfig &config);

}  // namespace fuzz_input
