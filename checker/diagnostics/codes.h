// The kinds of diagnostic, each with its stable code (docs/lumencheck.md
// explains every one with its cause, an example and the remedy).
#pragma once

#include "checker/diagnostics/diagnostic.h"

// Names every kind of diagnostic and ties it to a stable text code and a default severity. An
// enumerator's value is its row number in kCodes, so code_info() is a plain index, while
// find_code() goes the other way by searching the names. A new kind therefore needs its enumerator
// and its row at the same position in both lists, before diagnostics_left_out. The collector
// starts from the row's severity and stores the row's name in the diagnostics it keeps.
enum class Code {
  // Reading: what the converter refuses.
  syntax_error,
  unit_after_number,
  float_for_integer,
  unknown_word,
  value_out_of_range,
  probe_rejected,
  tissue_incomplete,
  missing_value,
  vector_brackets,
  block_number,
  nested_block,
  foreign_comment,
  no_include,
  // Validation's errors.
  time_gates,
  voxel_size_unequal,
  image_range,
  too_many_tissues,
  tissue_nonphysical,
  no_source,
  // The file itself.
  empty_file,
  unreadable_file,
  scanner_failure,
  // Traps the converter passes in silence, and validation's warnings.
  stray_character,
  lone_carriage_return,
  // Raised when a block's statement ends without a `}` having been reduced; the report points at
  // the block's opening.
  unclosed_block,
  // Covers both a property after the block's `}` and a second `}`; BlockTraps reports whichever
  // comes first, once for each block.
  block_reopened,
  // Judged within one block: `mus 10 mus 12` in the same braces is reported at the second `mus`.
  property_repeated,
  statement_repeated,
  block_repeated,
  open_quote,
  no_tissue,
  no_detector,
  no_photons,
  large_frequency,
  zero_scattering,
  low_refraction_index,
  probe_outside,
  image_range_beyond,
  integer_saturated,
  // Plausibility, in the language's units.
  gate_width_unit,
  gated_time_unit,
  frequency_in_hz,
  voxel_size_unit,
  absorption_above_scattering,
  na_in_degrees,
  // Notes.
  segmentation_not_found,
  validation_skipped,
  // Has to stay last: the check on the table's size takes this value, 47, plus one as the number
  // of rows.
  diagnostics_left_out,
};

struct CodeInfo {
  // Repeats the row's kind for the reader of the table; code_info() goes by position and does not
  // compare it.
  Code code;
  // A string literal, so diagnostics can hold the bare pointer for as long as the program runs.
  // The user's ignored codes are matched against this text, so changing it changes what they must
  // write.
  const char *name;  // the stable code
  // The default only: the collector raises a warning to an error when the options ask for it, but
  // leaves a note as it is.
  Severity severity;
};

// One row for each enumerator, in the same order. Two swapped rows would still compile and pass
// the size check, yet give both kinds the wrong name and perhaps severity.
inline constexpr CodeInfo kCodes[] = {
    {Code::syntax_error, "syntax-error", Severity::error},
    {Code::unit_after_number, "unit-after-number", Severity::error},
    {Code::float_for_integer, "float-for-integer", Severity::error},
    {Code::unknown_word, "unknown-word", Severity::error},
    {Code::value_out_of_range, "value-out-of-range", Severity::error},
    {Code::probe_rejected, "probe-rejected", Severity::error},
    {Code::tissue_incomplete, "tissue-incomplete", Severity::error},
    {Code::missing_value, "missing-value", Severity::error},
    {Code::vector_brackets, "vector-brackets", Severity::error},
    {Code::block_number, "block-number", Severity::error},
    {Code::nested_block, "nested-block", Severity::error},
    {Code::foreign_comment, "foreign-comment", Severity::error},
    {Code::no_include, "no-include", Severity::error},
    {Code::time_gates, "time-gates", Severity::error},
    {Code::voxel_size_unequal, "voxel-size-unequal", Severity::error},
    {Code::image_range, "image-range", Severity::error},
    {Code::too_many_tissues, "too-many-tissues", Severity::error},
    {Code::tissue_nonphysical, "tissue-nonphysical", Severity::error},
    {Code::no_source, "no-source", Severity::error},
    {Code::empty_file, "empty-file", Severity::error},
    {Code::unreadable_file, "unreadable-file", Severity::error},
    {Code::scanner_failure, "scanner-failure", Severity::error},
    {Code::stray_character, "stray-character", Severity::warning},
    {Code::lone_carriage_return, "lone-carriage-return", Severity::warning},
    {Code::unclosed_block, "unclosed-block", Severity::warning},
    {Code::block_reopened, "block-reopened", Severity::warning},
    {Code::property_repeated, "property-repeated", Severity::warning},
    {Code::statement_repeated, "statement-repeated", Severity::warning},
    {Code::block_repeated, "block-repeated", Severity::warning},
    {Code::open_quote, "open-quote", Severity::warning},
    {Code::no_tissue, "no-tissue", Severity::warning},
    {Code::no_detector, "no-detector", Severity::warning},
    {Code::no_photons, "no-photons", Severity::warning},
    {Code::large_frequency, "large-frequency", Severity::warning},
    {Code::zero_scattering, "zero-scattering", Severity::warning},
    {Code::low_refraction_index, "low-refraction-index", Severity::warning},
    {Code::probe_outside, "probe-outside", Severity::warning},
    {Code::image_range_beyond, "image-range-beyond", Severity::warning},
    {Code::integer_saturated, "integer-saturated", Severity::warning},
    {Code::gate_width_unit, "gate-width-unit", Severity::warning},
    {Code::gated_time_unit, "gated-time-unit", Severity::warning},
    {Code::frequency_in_hz, "frequency-in-hz", Severity::warning},
    {Code::voxel_size_unit, "voxel-size-unit", Severity::warning},
    {Code::absorption_above_scattering, "absorption-above-scattering", Severity::warning},
    {Code::na_in_degrees, "na-in-degrees", Severity::warning},
    {Code::segmentation_not_found, "segmentation-not-found", Severity::note},
    {Code::validation_skipped, "validation-skipped", Severity::note},
    {Code::diagnostics_left_out, "diagnostics-left-out", Severity::note},
};

// The code must be one of the enumerators, as the index is not checked. The reference is to a row
// of the constant table and stays valid throughout the run.
const CodeInfo &code_info(Code code);
// The kind with this stable code, or nullptr.
const CodeInfo *find_code(const char *name);
