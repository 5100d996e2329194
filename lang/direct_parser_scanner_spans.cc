// The direct-coded driver with positions for a policy whose spans are the
// scanner's and that is told of the reductions: the spans read from the
// scanner in line.
#include "lang/direct_parser_positions.h"

int parse_direct_with_scanner_spans(const ReadPolicy &policy) {
  return direct_positions::drive_with_positions<true>(policy);
}
