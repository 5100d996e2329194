// The scanner in its INITIAL state with the line count at 0, as when a
// program starts: the state carries over from file to file, and a fuzz
// input starts from here so that a finding replays alone.
#pragma once

namespace fuzz_input {

void start_from_initial();

}  // namespace fuzz_input
