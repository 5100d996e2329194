// The record's defaults in the effective record's shape, for front ends
// that build a configuration from values (the Python module's defaults()
// and to_config()).
#include <string>

#include "checker/effective/effective_record.h"
#include "checker/effective/record_origins.h"
#include "core/clean_state.h"
#include "core/lumen.h"
#include "model/derive.h"
#include "model/sim_config.h"

namespace lumen {

std::string defaults() {
  CleanReading clean;
  static SimConfig record;  // large: kept off the stack
  record = SimConfig{};
  SimConfig *const before = cur_config;
  cur_config = &record;
  init_config();
  derive_config();
  cur_config = before;
  // No statement: nothing to locate.
  const Locate nowhere = [](SourceOffset) { return LineColumn{0, 0}; };
  std::string out;
  write_effective_record(out, record, RecordOrigins{}, kDefaultsName, nowhere);
  return out;
}

}  // namespace lumen
