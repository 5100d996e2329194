// The direct-coded driver with positions, for any policy that keeps them
// and recovers from syntax errors.
#include "lang/direct_parser_positions.h"

int parse_direct_with_positions(const ReadPolicy &policy) {
  return direct_positions::drive_with_positions(policy);
}
