// Validation of a completed record.
#pragma once

// Validates the record that cur_config designates. Warnings are printed and
// the tests go on; the first error is printed and ends them.
// Result: 0 when valid, 1 after reporting an error.
int check_config();
