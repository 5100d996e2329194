// The grammar of the configuration language: its symbols and its 55
// productions, each by name. The parser's tables are derived from this file
// at build time by tools/parsegen; everything else names a production by
// its name here and asks the queries at the end what it does, never by its
// number or its place in the list.
#pragma once

#include "lang/lexmod.h"

// The productions' names; each value is the production's number, which the
// generated drivers and the statement effects are keyed by.
namespace production {
enum Name : int {
  config_empty = 1,
  statement_added,  // config: config statement
  config_error,
  flag_statement,
  param_statement,
  tissue_statement,
  source_statement,
  detector_statement,
  nphotons,
  seed,
  seg_file,
  freq,
  c0,
  start_time,
  gate_width,
  ngates,
  image_x,
  image_y,
  image_z,
  dx,
  dy,
  dz,
  nxvox,
  nyvox,
  nzvox,
  nested_set_flag,  // param: set_flag flag_setting
  gen_twopt,
  source_move,
  detector_move,
  exiting_move,
  exact_exit_time,
  matlab_order,
  mirror,
  tissue_opened,
  tissue_property,
  tissue_closed,
  detector_opened,
  detector_property,
  detector_closed,
  source_opened,
  source_property,
  source_closed,
  mus,
  mua,
  g,
  n,
  radius,
  na,
  pos,
  dir,
  vector_value,
  index_range_value,
  boolean_value,
  real_number,
  integer_number,
};
}  // namespace production

namespace grammar {

// Terminals are the token codes of lang/lexmod.h and the bracket characters;
// the codes below are the driver's own.
enum Symbol : int {
  END_OF_INPUT = 0,  // also ends a right side below: it never appears on one
  ERROR = 1000,      // shifted by the driver's error procedure; no token has it
  config,
  statement,
  param,
  flag_setting,
  tissue_block,
  detector_block,
  source_block,
  tissue_prop,
  probe_prop,
  vector,
  index_range,
  boolean,
  number,
};

struct Named {
  int code;
  const char *name;
};

inline constexpr Named kTerminals[] = {
    {END_OF_INPUT, "$end"},
    {ERROR, "error"},
    {NPHOTONS, "NPHOTONS"},
    {SEED, "SEED"},
    {SEGFILE, "SEGFILE"},
    {FREQ, "FREQ"},
    {C0, "C0"},
    {START_TIME, "START_TIME"},
    {NGATES, "NGATES"},
    {GATE_WIDTH, "GATE_WIDTH"},
    {TISSUE, "TISSUE"},
    {MUS, "MUS"},
    {MUA, "MUA"},
    {G, "G"},
    {INDEX, "INDEX"},
    {SOURCE, "SOURCE"},
    {DETECTOR, "DETECTOR"},
    {POS, "POS"},
    {DIR, "DIR"},
    {RADIUS, "RADIUS"},
    {NA, "NA"},
    {DX, "DX"},
    {DY, "DY"},
    {DZ, "DZ"},
    {IMG_X, "IMG_X"},
    {IMG_Y, "IMG_Y"},
    {IMG_Z, "IMG_Z"},
    {NXVOX, "NXVOX"},
    {NYVOX, "NYVOX"},
    {NZVOX, "NZVOX"},
    {SET_FLAG, "SET_FLAG"},
    {GEN_TWOPT, "GEN_TWOPT"},
    {SOURCE_MOVE, "SOURCE_MOVE"},
    {DETECTOR_MOVE, "DETECTOR_MOVE"},
    {EXITING_MOVE, "EXITING_MOVE"},
    {EXACT_EXIT_TIME, "EXACT_EXIT_TIME"},
    {MATLAB_ORDER, "MATLAB_ORDER"},
    {MIRROR, "MIRROR"},
    {STRING, "STRING"},
    {FLOAT, "FLOAT"},
    {INTEGER, "INTEGER"},
    {'[', "'['"},
    {']', "']'"},
    {'{', "'{'"},
    {'}', "'}'"},
};

// The first is the start symbol.
inline constexpr Named kNonterminals[] = {
    {config, "config"},
    {statement, "statement"},
    {param, "param"},
    {flag_setting, "flag_setting"},
    {tissue_block, "tissue_block"},
    {detector_block, "detector_block"},
    {source_block, "source_block"},
    {tissue_prop, "tissue_prop"},
    {probe_prop, "probe_prop"},
    {vector, "vector"},
    {index_range, "index_range"},
    {boolean, "boolean"},
    {number, "number"},
};

inline constexpr int kMaxRhs = 5;

struct Production {
  int number;
  int lhs;
  int rhs[kMaxRhs];  // up to the first END_OF_INPUT
};

inline constexpr Production kProductions[] = {
    {production::config_empty, config, {}},
    {production::statement_added, config, {config, statement}},
    {production::config_error, config, {config, ERROR}},
    {production::flag_statement, statement, {flag_setting}},
    {production::param_statement, statement, {param}},
    {production::tissue_statement, statement, {tissue_block}},
    {production::source_statement, statement, {source_block}},
    {production::detector_statement, statement, {detector_block}},
    {production::nphotons, param, {NPHOTONS, INTEGER}},
    {production::seed, param, {SEED, INTEGER}},
    {production::seg_file, param, {SEGFILE, STRING}},
    {production::freq, param, {FREQ, number}},
    {production::c0, param, {C0, number}},
    {production::start_time, param, {START_TIME, number}},
    {production::gate_width, param, {GATE_WIDTH, number}},
    {production::ngates, param, {NGATES, number}},
    {production::image_x, param, {IMG_X, index_range}},
    {production::image_y, param, {IMG_Y, index_range}},
    {production::image_z, param, {IMG_Z, index_range}},
    {production::dx, param, {DX, number}},
    {production::dy, param, {DY, number}},
    {production::dz, param, {DZ, number}},
    {production::nxvox, param, {NXVOX, number}},
    {production::nyvox, param, {NYVOX, number}},
    {production::nzvox, param, {NZVOX, number}},
    {production::nested_set_flag, param, {SET_FLAG, flag_setting}},
    {production::gen_twopt, flag_setting, {SET_FLAG, GEN_TWOPT, boolean}},
    {production::source_move, flag_setting, {SET_FLAG, SOURCE_MOVE, boolean}},
    {production::detector_move, flag_setting, {SET_FLAG, DETECTOR_MOVE, boolean}},
    {production::exiting_move, flag_setting, {SET_FLAG, EXITING_MOVE, boolean}},
    {production::exact_exit_time, flag_setting, {SET_FLAG, EXACT_EXIT_TIME, boolean}},
    {production::matlab_order, flag_setting, {SET_FLAG, MATLAB_ORDER, boolean}},
    {production::mirror, flag_setting, {SET_FLAG, MIRROR, boolean}},
    {production::tissue_opened, tissue_block, {TISSUE, '{'}},
    {production::tissue_property, tissue_block, {tissue_block, tissue_prop}},
    {production::tissue_closed, tissue_block, {tissue_block, '}'}},
    {production::detector_opened, detector_block, {DETECTOR, '{'}},
    {production::detector_property, detector_block, {detector_block, probe_prop}},
    {production::detector_closed, detector_block, {detector_block, '}'}},
    {production::source_opened, source_block, {SOURCE, '{'}},
    {production::source_property, source_block, {source_block, probe_prop}},
    {production::source_closed, source_block, {source_block, '}'}},
    {production::mus, tissue_prop, {MUS, number}},
    {production::mua, tissue_prop, {MUA, number}},
    {production::g, tissue_prop, {G, number}},
    {production::n, tissue_prop, {INDEX, number}},
    {production::radius, probe_prop, {RADIUS, number}},
    {production::na, probe_prop, {NA, number}},
    {production::pos, probe_prop, {POS, vector}},
    {production::dir, probe_prop, {DIR, vector}},
    {production::vector_value, vector, {'[', number, number, number, ']'}},
    {production::index_range_value, index_range, {INTEGER, INTEGER}},
    {production::boolean_value, boolean, {INTEGER}},
    {production::real_number, number, {FLOAT}},
    {production::integer_number, number, {INTEGER}},
};

inline constexpr int kProductionCount = sizeof kProductions / sizeof kProductions[0];

// The production of a number; the list holds them in the order of their numbers.
constexpr const Production &rule(int number) { return kProductions[number - 1]; }
constexpr bool numbered_in_order() {
  for (int i = 0; i < kProductionCount; ++i)
    if (kProductions[i].number != i + 1) return false;
  return true;
}
static_assert(numbered_in_order(), "each production stands at the place of its number");

// What a production does, asked of its sides.
constexpr bool is_block(int symbol) { return symbol == tissue_block || symbol == detector_block || symbol == source_block; }
// A block's keyword and `{`: the block opens with the values it starts from.
constexpr bool opens_block(int number) { return is_block(rule(number).lhs) && rule(number).rhs[1] == '{'; }
// A block's `}`: the block registers.
constexpr bool closes_block(int number) { return is_block(rule(number).lhs) && rule(number).rhs[1] == '}'; }
// A block and one more property of it.
constexpr bool adds_property(int number) {
  return is_block(rule(number).lhs) && (rule(number).rhs[1] == tissue_prop || rule(number).rhs[1] == probe_prop);
}
// A property and its value: its keyword is rhs[0].
constexpr bool is_property(int number) { return rule(number).lhs == tissue_prop || rule(number).lhs == probe_prop; }
// A whole block as a statement.
constexpr bool is_block_statement(int number) { return rule(number).lhs == statement && is_block(rule(number).rhs[0]); }
// A flag setting (its flag is rhs[1]) or a parameter statement (its keyword rhs[0]).
constexpr bool is_flag_setting(int number) { return rule(number).lhs == flag_setting; }
constexpr bool is_parameter(int number) { return rule(number).lhs == param; }
// The block a production of a block builds (tissue_block, ...), or 0.
constexpr int block_of(int number) { return is_block(rule(number).lhs) ? rule(number).lhs : 0; }
// The keyword whose value the statement or property sets: a parameter's or
// a property's first token, a flag setting's flag; 0 for the others.
constexpr int keyword_of(int number) {
  const Production &p = rule(number);
  if (p.lhs == flag_setting) return p.rhs[1];
  if ((p.lhs == param || is_property(number)) && p.rhs[0] != SET_FLAG) return p.rhs[0];
  return 0;
}
// The production that sets a keyword's value, or 0.
constexpr int production_of(int keyword) {
  for (const Production &p : kProductions)
    if (keyword_of(p.number) == keyword) return p.number;
  return 0;
}

// The statements of each axis, x, y, z.
inline constexpr production::Name kImageRangeOf[] = {production::image_x, production::image_y, production::image_z};
inline constexpr production::Name kVoxelSizeOf[] = {production::dx, production::dy, production::dz};
inline constexpr production::Name kVoxelCountOf[] = {production::nxvox, production::nyvox, production::nzvox};
static_assert(keyword_of(kImageRangeOf[0]) == IMG_X && keyword_of(kImageRangeOf[1]) == IMG_Y &&
              keyword_of(kImageRangeOf[2]) == IMG_Z && keyword_of(kVoxelSizeOf[0]) == DX &&
              keyword_of(kVoxelSizeOf[1]) == DY && keyword_of(kVoxelSizeOf[2]) == DZ &&
              keyword_of(kVoxelCountOf[0]) == NXVOX && keyword_of(kVoxelCountOf[1]) == NYVOX &&
              keyword_of(kVoxelCountOf[2]) == NZVOX);

}  // namespace grammar
