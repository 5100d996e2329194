// The values that follow from others once a file has been parsed.
#pragma once

// Completes the record that cur_config designates: frequency in Hz, index
// ranges and their counts, the largest voxel size and the missing sizes.
void derive_config();
