/*
 * Filters findings by a table that ties a finding's code to the statements and blocks it depends
 * on. Failures met while the file is read set bits in keyword and block masks. hand_over()
 * compares those masks with each finding's row, so it must run after the last failure is recorded.
 * What passes is copied to the output collector, and a note on unvalidated values may follow.
 */
#include "checker/reading/findings_on_errors.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "checker/messages/spellings.h"
#include "checker/text/quoted.h"
#include "lang/grammar.h"
#include "lang/keywords.h"
#include "lang/lexmod.h"

namespace {

// Shifting a 64-bit value by 64 or more is undefined, so the keyword tokens must fit in one mask.
static_assert(language::kKeywordTokenCount <= 64, "a bit for every keyword");
std::uint64_t bit_of(int keyword) {
  return language::is_keyword_token(keyword) ? std::uint64_t{1} << (keyword - language::kFirstKeywordToken) : 0;
}
std::uint64_t bits_of(std::initializer_list<int> keywords) {
  std::uint64_t bits = 0;
  for (int k : keywords) bits |= bit_of(k);
  return bits;
}

// Any other symbol, 0 included, sets all three bits: a failed block of unknown kind then counts
// against the source, tissue and detector findings alike.
unsigned block_bit(int block) {
  switch (block) {
    case grammar::tissue_block: return 1;
    case grammar::source_block: return 2;
    case grammar::detector_block: return 4;
    default: return 7;
  }
}

// What each finding rests on: the statements whose values it judges, and
// the blocks whose registrations it counts.
struct RestsOn {
  Code code;
  std::uint64_t keywords;
  unsigned blocks;
};

// bits_of() is not constexpr, so these two must stay above the table that uses them:
// initialization within a file runs in order of definition.
const std::uint64_t kVolume = bits_of({DX, DY, DZ, NXVOX, NYVOX, NZVOX});
const std::uint64_t kRanges = bits_of({IMG_X, IMG_Y, IMG_Z, NXVOX, NYVOX, NZVOX});

const RestsOn kRestsOn[] = {
    {Code::large_frequency, bits_of({FREQ}), 0},
    {Code::frequency_in_hz, bits_of({FREQ}), 0},
    {Code::time_gates, bits_of({NGATES, GATE_WIDTH}), 0},
    {Code::gate_width_unit, bits_of({GATE_WIDTH}), 0},
    {Code::gated_time_unit, bits_of({NGATES, GATE_WIDTH, START_TIME}), 0},
    {Code::voxel_size_unequal, bits_of({DX, DY, DZ}), 0},
    {Code::voxel_size_unit, bits_of({DX, DY, DZ}), 0},
    {Code::image_range, kRanges, 0},
    {Code::image_range_beyond, kRanges, 0},
    {Code::probe_outside, kVolume, 0},
    {Code::no_source, 0, block_bit(grammar::source_block)},
    {Code::no_tissue, 0, block_bit(grammar::tissue_block)},
    {Code::no_detector, 0, block_bit(grammar::detector_block)},
    {Code::no_photons, bits_of({NPHOTONS}), 0},
    {Code::integer_saturated, bits_of({NPHOTONS, SEED}), 0},
    {Code::segmentation_not_found, bits_of({SEGFILE}), 0},
};

// Null for a code with no row; such a finding rests on nothing here and is handed over whatever
// failed.
const RestsOn *rests_on(const char *code) {
  for (const RestsOn &r : kRestsOn)
    if (std::strcmp(code, code_info(r.code).name) == 0) return &r;
  return nullptr;
}

}  // namespace

void FindingsOnErrors::statement_failed(int keyword) { failed_keywords_ |= bit_of(keyword); }

void FindingsOnErrors::block_failed(int block) { failed_blocks_ |= block_bit(block); }

void FindingsOnErrors::block_unclosed(int block, TextSpan opening) {
  const unsigned bit = block_bit(block);
  unclosed_blocks_ |= bit;
  unclosed_openings_[bit == 1 ? 0 : bit == 2 ? 1 : 2] = opening;
}

void FindingsOnErrors::hand_over(const Collector &found, Collector &out, bool on_errors) const {
  std::uint64_t checked = 0;  // the failed statements some check judges
  for (const RestsOn &r : kRestsOn) checked |= r.keywords & failed_keywords_;
  for (const Diagnostic &d : found.kept()) {
    const RestsOn *r = rests_on(d.code);
    // With `NGATES` failed, time_gates and gated_time_unit share its bit and are dropped, while
    // gate_width_unit rests on `GATE_WIDTH` alone and stays.
    const bool failed = r != nullptr && ((r->keywords & failed_keywords_) != 0 || (r->blocks & failed_blocks_) != 0);
    const bool unclosed = r != nullptr && (r->blocks & unclosed_blocks_) != 0;
    // An error the converter reports stays, with the block it follows from.
    if ((failed && on_errors) || (unclosed && d.severity != Severity::error)) continue;
    const CodeInfo *info = find_code(d.code);
    const long kept = out.add(info->code, d.begin, d.end, std::string(d.message.view()), d.hint);
    // A negative index means the collector did not keep it, so there is no entry to complete.
    if (kept < 0) continue;
    Diagnostic &moved = out.kept_at(kept);
    moved.related = d.related;
    moved.rests_on_errors = on_errors;
    if (unclosed) {
      // Turns the row's block bit 1, 2 or 4 into index 0, 1 or 2, as block_unclosed() stored the
      // opening.
      const int i = r->blocks == 1 ? 0 : r->blocks == 2 ? 1 : 2;
      const TextSpan at = unclosed_openings_[i];
      moved.related.push_back({at.begin, at.end, "the block never closed, which registers nothing", {}, 0, 0, 0});
    }
  }
  if (checked == 0 || !on_errors) return;
  std::string names;
  int count = 0;
  // Going through the tokens in order names each statement once, however often it failed.
  for (int k = language::kFirstKeywordToken; k <= language::kLastKeywordToken; ++k) {
    if ((checked & bit_of(k)) == 0) continue;
    names += names.empty() ? "" : ", ";
    names += quoted(keyword_name(k));
    ++count;
  }
  out.add(Code::validation_skipped, -1, -1,
          "the value" + std::string(count == 1 ? " of " : "s of ") + names + " " + (count == 1 ? "was" : "were") +
              " not validated, as " + (count == 1 ? "its statement has" : "their statements have") + " errors",
          "fix the errors above and check again");
}
