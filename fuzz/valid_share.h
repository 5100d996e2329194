// How many of a target's inputs hold a valid record, for the notes on how
// deep the fuzzing reaches: counted by the harness, written at the end of
// the run to the file LUMENPREP_FUZZ_VALID_SHARE names, when it names one,
// as the line "valid <inputs that read> of <inputs>".
#pragma once

namespace fuzz_stats {

void count_input(bool valid);

}  // namespace fuzz_stats
