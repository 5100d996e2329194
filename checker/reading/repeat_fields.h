// Where each statement's value lies in the record, for Repeats to compare
// a statement's value with the one given before: a table made at compile
// time, so that a reader that knows the production where it looks folds
// the lookup away.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lang/grammar.h"
#include "model/sim_config.h"

namespace repeats {

// Where a statement's value lies in the record: its bytes are compared
// (`1000` and `1e3` are one value, a NaN the same NaN); a file name is
// compared whole.  Looked up at every statement of a file.
struct Field {
  // An integer is an int32_t, a real a double, a range two int32_t side by
  // side, a flag a uint8_t.
  enum Kind : unsigned char { none, integer, real, range, flag, name } kind = none;
  std::size_t offset = 0;  // of the value in SimConfig
  std::size_t size = 0;    // of the bytes compared
};
struct Fields {
  Field of[grammar::kProductionCount + 1] = {};
};

constexpr Field field(Field::Kind kind, std::size_t offset, std::size_t size) { return {kind, offset, size}; }

constexpr Fields all_fields() {
  Fields all;
  Field *of = all.of;
  {
    constexpr std::size_t kInteger = sizeof(int32_t), kReal = sizeof(double);
    of[production::nphotons] = field(Field::integer, offsetof(SimConfig, nphotons), kInteger);
    of[production::seed] = field(Field::integer, offsetof(SimConfig, seed), kInteger);
    of[production::seg_file] = field(Field::name, offsetof(SimConfig, seg_file), 0);
    of[production::freq] = field(Field::real, offsetof(SimConfig, freq), kReal);
    of[production::c0] = field(Field::real, offsetof(SimConfig, c0), kReal);
    of[production::start_time] = field(Field::real, offsetof(SimConfig, start_time), kReal);
    of[production::gate_width] = field(Field::real, offsetof(SimConfig, gate_width), kReal);
    of[production::ngates] = field(Field::integer, offsetof(SimConfig, ngates), kInteger);
    // A range's first and last index lie side by side.
    of[production::image_x] = field(Field::range, offsetof(SimConfig, x_first), 2 * kInteger);
    of[production::image_y] = field(Field::range, offsetof(SimConfig, y_first), 2 * kInteger);
    of[production::image_z] = field(Field::range, offsetof(SimConfig, z_first), 2 * kInteger);
    of[production::dx] = field(Field::real, offsetof(SimConfig, xstep), kReal);
    of[production::dy] = field(Field::real, offsetof(SimConfig, ystep), kReal);
    of[production::dz] = field(Field::real, offsetof(SimConfig, zstep), kReal);
    of[production::nxvox] = field(Field::integer, offsetof(SimConfig, nxvox), kInteger);
    of[production::nyvox] = field(Field::integer, offsetof(SimConfig, nyvox), kInteger);
    of[production::nzvox] = field(Field::integer, offsetof(SimConfig, nzvox), kInteger);
    of[production::gen_twopt] = field(Field::flag, offsetof(SimConfig, gen_twopt), 1);
    of[production::source_move] = field(Field::flag, offsetof(SimConfig, source_move), 1);
    of[production::detector_move] = field(Field::flag, offsetof(SimConfig, detector_move), 1);
    of[production::exiting_move] = field(Field::flag, offsetof(SimConfig, exiting_move), 1);
    of[production::exact_exit_time] = field(Field::flag, offsetof(SimConfig, exact_exit_time), 1);
    of[production::matlab_order] = field(Field::flag, offsetof(SimConfig, matlab_order), 1);
    of[production::mirror] = field(Field::flag, offsetof(SimConfig, mirror), 1);
  }
  return all;
}
inline constexpr Fields kFields = all_fields();
static_assert(offsetof(SimConfig, x_last) == offsetof(SimConfig, x_first) + sizeof(int32_t) &&
                  offsetof(SimConfig, y_last) == offsetof(SimConfig, y_first) + sizeof(int32_t) &&
                  offsetof(SimConfig, z_last) == offsetof(SimConfig, z_first) + sizeof(int32_t),
              "a range's ends are read as one word");

// Every flag setting has its field above: the flags of the statement effects.
constexpr bool every_flag_has_its_field() {
  for (int p = 1; p <= grammar::kProductionCount; ++p)
    if (grammar::is_flag_setting(p) && kFields.of[p].kind != Field::flag) return false;
  return true;
}
static_assert(every_flag_has_its_field());

// Repeats reads each field by its kind's size.
constexpr bool sizes_of_kinds() {
  for (const Field &f : kFields.of)
    if ((f.kind == Field::integer && f.size != sizeof(int32_t)) || (f.kind == Field::real && f.size != sizeof(double)) ||
        (f.kind == Field::range && f.size != 2 * sizeof(int32_t)) || (f.kind == Field::flag && f.size != 1))
      return false;
  return true;
}
static_assert(sizes_of_kinds());

// The segmentation file's alone is a name (Repeats::valued is told of the
// others).
constexpr bool one_name() {
  for (int p = 1; p <= grammar::kProductionCount; ++p)
    if ((kFields.of[p].kind == Field::name) != (p == production::seg_file)) return false;
  return true;
}
static_assert(one_name());

}  // namespace repeats
