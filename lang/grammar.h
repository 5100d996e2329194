// The grammar of the configuration language: its symbols and its 55
// productions, each by name. The parser's tables are derived from this file
// at build time by tools/parsegen; everything else names a production by
// its name here and asks the queries at the end what it does, never by its
// number or its place in the list.
#pragma once

#include "lang/keywords.h"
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
  // Nonterminals count up from 1001, clear of the token codes, which end at 295, and of the
  // bracket characters, so one int can name either kind of symbol in a right side.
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
  // Its value is 0 or 1: production 53 turns an INTEGER of 7 into 1.
  boolean,
  // Its value is a double whichever token it came from: production 55 converts an INTEGER, so FREQ
  // followed by 3 stores 3.0 and the statements read only dval.
  number,
};

struct Named {
  int code;
  const char *name;
  // Of a value token: the member of its TokenValue that the scanner writes
  // (lang/lexmod.h), which a shift copies alone.
  const char *value_member = nullptr;
};

// The end of input and the error, the keywords in the order of their codes
// (named as lang/keywords.h names them), the value tokens and the brackets.
inline constexpr Named kOtherTerminals[] = {
    {STRING, "STRING", "sval"}, {FLOAT, "FLOAT", "dval"}, {INTEGER, "INTEGER", "ival"},
    {'[', "'['"}, {']', "']'"}, {'{', "'{'"}, {'}', "'}'"},
};
inline constexpr int kTerminalCount =
    2 + language::kKeywordTokenCount + static_cast<int>(sizeof kOtherTerminals / sizeof kOtherTerminals[0]);
struct Terminals {
  Named at[kTerminalCount] = {};
  constexpr Terminals() {
    int n = 0;
    at[n++] = {END_OF_INPUT, "$end"};
    at[n++] = {ERROR, "error"};
    for (int t = language::kFirstKeywordToken; t <= language::kLastKeywordToken; ++t)
      at[n++] = {t, language::row(t).token_name};
    for (const Named &t : kOtherTerminals) at[n++] = t;
  }
  constexpr const Named *begin() const { return at; }
  constexpr const Named *end() const { return at + kTerminalCount; }
  constexpr const Named &operator[](int i) const { return at[i]; }
  constexpr int size() const { return kTerminalCount; }
};
inline constexpr Terminals kTerminals;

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

// Set by the longest right side, the bracketed vector of production 51.
inline constexpr int kMaxRhs = 5;

struct Production {
  // Selects the effect in lang/actions.h, so renumbering a production means renumbering its effect
  // too.
  int number;
  int lhs;
  // Entries left out are zero and so read as END_OF_INPUT; production 51 fills all five and has no
  // end mark, so a reader must also stop at kMaxRhs.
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

// Equals the highest production number, 55, since the numbers run from 1 without gaps; production
// n stands at index n - 1.
inline constexpr int kProductionCount = sizeof kProductions / sizeof kProductions[0];

// The production of a number; the list holds them in the order of their numbers.
constexpr const Production &rule(int number) { return kProductions[number - 1]; }
constexpr bool numbered_in_order() {
  for (int i = 0; i < kProductionCount; ++i)
    if (kProductions[i].number != i + 1) return false;
  return true;
}
static_assert(numbered_in_order(), "each production stands at the place of its number");

// What a production does, asked of its sides once, at compile time: the
// queries below are a look-up each where the checker follows the parse.
constexpr bool is_block(int symbol) { return symbol == tissue_block || symbol == detector_block || symbol == source_block; }

struct ProductionFacts {
  bool opens_block = false;         // a block's keyword and `{`: the block opens
  bool closes_block = false;        // a block's `}`: the block registers
  bool adds_property = false;       // a block and one more property of it
  bool is_property = false;         // a property and its value (its keyword is rhs[0])
  bool is_block_statement = false;  // a whole block as a statement
  bool is_flag_setting = false;     // a flag setting (its flag is rhs[1])
  bool is_parameter = false;        // a parameter statement (its keyword rhs[0])
  int block = 0;    // the block a production of a block builds (tissue_block, ...), or 0
  int keyword = 0;  // the keyword whose value it sets (a parameter's, a property's, a flag), or 0
};

constexpr ProductionFacts facts_of(const Production &p) {
  ProductionFacts f;
  const bool of_block = is_block(p.lhs);
  f.opens_block = of_block && p.rhs[1] == '{';
  f.closes_block = of_block && p.rhs[1] == '}';
  f.adds_property = of_block && (p.rhs[1] == tissue_prop || p.rhs[1] == probe_prop);
  f.is_property = p.lhs == tissue_prop || p.lhs == probe_prop;
  f.is_block_statement = p.lhs == statement && is_block(p.rhs[0]);
  f.is_flag_setting = p.lhs == flag_setting;
  f.is_parameter = p.lhs == param;
  f.block = of_block ? p.lhs : 0;
  if (f.is_flag_setting)
    f.keyword = p.rhs[1];
  else if ((f.is_parameter || f.is_property) && p.rhs[0] != SET_FLAG)
    f.keyword = p.rhs[0];
  return f;
}

struct FactsTable {
  ProductionFacts at[kProductionCount + 1] = {};
  constexpr FactsTable() {
    for (const Production &p : kProductions) at[p.number] = facts_of(p);
  }
};
inline constexpr FactsTable kFacts;

constexpr bool opens_block(int number) { return kFacts.at[number].opens_block; }
constexpr bool closes_block(int number) { return kFacts.at[number].closes_block; }
constexpr bool adds_property(int number) { return kFacts.at[number].adds_property; }
constexpr bool is_property(int number) { return kFacts.at[number].is_property; }
constexpr bool is_block_statement(int number) { return kFacts.at[number].is_block_statement; }
constexpr bool is_flag_setting(int number) { return kFacts.at[number].is_flag_setting; }
constexpr bool is_parameter(int number) { return kFacts.at[number].is_parameter; }
constexpr int block_of(int number) { return kFacts.at[number].block; }
constexpr int keyword_of(int number) { return kFacts.at[number].keyword; }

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
