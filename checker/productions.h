// The productions of lang/grammar.h that the checker follows, by name; the
// assertions hold each name to its production in the grammar.
#pragma once

#include "lang/grammar.h"

namespace production {

// These are the grammar's own production numbers, counted from 1, which the checker compares with
// the number of each reduction. Inserting a production in the grammar shifts those after it, and
// the values here must follow.
inline constexpr int statement_added = 2;  // config: config statement
inline constexpr int tissue_statement = 6, source_statement = 7, detector_statement = 8;
inline constexpr int nphotons = 9, seed = 10, seg_file = 11, freq = 12, gate_width = 15, ngates = 16;
// Each name is the first of three in the order x, y, z, so `dx + 2` is 22, the production for
// `DZ`.
inline constexpr int image_x = 17, dx = 20, nxvox = 23;  // image_y, dy, nyvox and z follow each
inline constexpr int last_parameter = 33;                // the last flag setting
// A block is reduced as opened, then property once for each property in it, then closed at its
// brace.
inline constexpr int tissue_opened = 34, tissue_property = 35, tissue_closed = 36;
inline constexpr int detector_opened = 37, detector_property = 38, detector_closed = 39;
inline constexpr int source_opened = 40, source_property = 41, source_closed = 42;
// Tissue properties take the first four numbers and probe properties the next four. The origins'
// bookkeeping indexes its tables by the distance from `first_property`: 47 gives 4, the first
// probe property, `rad`.
inline constexpr int first_property = 43, last_property = 50;  // mus, mua, g, n, rad, na, pos, dir

// The table counts from 0, so production 1 is at index 0. Nothing checks the range here: a caller
// with a number from the parser must make sure it is at least 1.
constexpr const grammar::Production &rule(int number) { return grammar::kProductions[number - 1]; }
// Comparing the entry's own number as well catches a table whose order no longer matches its
// numbering.
constexpr bool starts(int number, int lhs, int first) {
  return rule(number).number == number && rule(number).lhs == lhs && rule(number).rhs[0] == first;
}

static_assert(starts(statement_added, grammar::config, grammar::config) && rule(statement_added).rhs[1] == grammar::statement);
static_assert(starts(tissue_statement, grammar::statement, grammar::tissue_block));
static_assert(starts(source_statement, grammar::statement, grammar::source_block));
static_assert(starts(detector_statement, grammar::statement, grammar::detector_block));
static_assert(starts(nphotons, grammar::param, NPHOTONS) && starts(seg_file, grammar::param, SEGFILE));
static_assert(starts(seed, grammar::param, SEED));
static_assert(starts(freq, grammar::param, FREQ) && starts(gate_width, grammar::param, GATE_WIDTH));
static_assert(starts(ngates, grammar::param, NGATES) && starts(image_x, grammar::param, IMG_X));
static_assert(starts(image_x + 2, grammar::param, IMG_Z) && starts(dx + 2, grammar::param, DZ));
static_assert(starts(nxvox + 2, grammar::param, NZVOX));
// The second half pins the upper end: a flag setting added right after the last one stops the
// build until `last_parameter` is raised.
static_assert(starts(last_parameter, grammar::flag_setting, SET_FLAG) && rule(last_parameter + 1).lhs != grammar::flag_setting);
static_assert(starts(tissue_opened, grammar::tissue_block, TISSUE));
// The property and closing productions both begin with the block itself, so only their second
// symbol tells them apart.
static_assert(starts(tissue_property, grammar::tissue_block, grammar::tissue_block) &&
              rule(tissue_property).rhs[1] == grammar::tissue_prop);
static_assert(starts(tissue_closed, grammar::tissue_block, grammar::tissue_block) && rule(tissue_closed).rhs[1] == '}');
static_assert(starts(detector_opened, grammar::detector_block, DETECTOR));
static_assert(starts(detector_property, grammar::detector_block, grammar::detector_block) &&
              rule(detector_property).rhs[1] == grammar::probe_prop);
static_assert(starts(detector_closed, grammar::detector_block, grammar::detector_block) &&
              rule(detector_closed).rhs[1] == '}');
static_assert(starts(source_opened, grammar::source_block, SOURCE));
static_assert(starts(source_property, grammar::source_block, grammar::source_block) &&
              rule(source_property).rhs[1] == grammar::probe_prop);
static_assert(starts(source_closed, grammar::source_block, grammar::source_block) && rule(source_closed).rhs[1] == '}');
// Both ends of each group of four are pinned: 43 and 46 for tissues, 47 and 50 for probes.
static_assert(starts(first_property, grammar::tissue_prop, MUS) && starts(first_property + 3, grammar::tissue_prop, INDEX));
static_assert(starts(first_property + 4, grammar::probe_prop, RADIUS) && starts(last_property, grammar::probe_prop, DIR));

}  // namespace production
