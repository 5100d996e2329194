// The grammar of the configuration language: its symbols and its 55
// productions, numbered as the statement effects refer to them. The parser's
// tables are derived from this file at build time by tools/parsegen.
#pragma once

#include "lang/lexmod.h"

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

// Pairs a symbol's code with its spelling in the grammar; a character terminal keeps its quotes in
// the name.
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

// The lists recurse on the left, so each item is reduced before the next is read and the stack
// does not grow with their length. A block's opening is a production of its own so that its effect
// resets the record before any property is stored: TISSUE '{' MUS FLOAT reduces by 34, 54, 43,
// then 35. Productions 27 to 33 must keep the order of kFlags, which is indexed by number - 27.
inline constexpr Production kProductions[] = {
    {1, config, {}},
    {2, config, {config, statement}},
    {3, config, {config, ERROR}},
    {4, statement, {flag_setting}},
    {5, statement, {param}},
    {6, statement, {tissue_block}},
    {7, statement, {source_block}},
    {8, statement, {detector_block}},
    {9, param, {NPHOTONS, INTEGER}},
    {10, param, {SEED, INTEGER}},
    {11, param, {SEGFILE, STRING}},
    {12, param, {FREQ, number}},
    {13, param, {C0, number}},
    {14, param, {START_TIME, number}},
    {15, param, {GATE_WIDTH, number}},
    {16, param, {NGATES, number}},
    {17, param, {IMG_X, index_range}},
    {18, param, {IMG_Y, index_range}},
    {19, param, {IMG_Z, index_range}},
    {20, param, {DX, number}},
    {21, param, {DY, number}},
    {22, param, {DZ, number}},
    {23, param, {NXVOX, number}},
    {24, param, {NYVOX, number}},
    {25, param, {NZVOX, number}},
    {26, param, {SET_FLAG, flag_setting}},
    {27, flag_setting, {SET_FLAG, GEN_TWOPT, boolean}},
    {28, flag_setting, {SET_FLAG, SOURCE_MOVE, boolean}},
    {29, flag_setting, {SET_FLAG, DETECTOR_MOVE, boolean}},
    {30, flag_setting, {SET_FLAG, EXITING_MOVE, boolean}},
    {31, flag_setting, {SET_FLAG, EXACT_EXIT_TIME, boolean}},
    {32, flag_setting, {SET_FLAG, MATLAB_ORDER, boolean}},
    {33, flag_setting, {SET_FLAG, MIRROR, boolean}},
    {34, tissue_block, {TISSUE, '{'}},
    {35, tissue_block, {tissue_block, tissue_prop}},
    {36, tissue_block, {tissue_block, '}'}},
    {37, detector_block, {DETECTOR, '{'}},
    {38, detector_block, {detector_block, probe_prop}},
    {39, detector_block, {detector_block, '}'}},
    {40, source_block, {SOURCE, '{'}},
    {41, source_block, {source_block, probe_prop}},
    {42, source_block, {source_block, '}'}},
    {43, tissue_prop, {MUS, number}},
    {44, tissue_prop, {MUA, number}},
    {45, tissue_prop, {G, number}},
    {46, tissue_prop, {INDEX, number}},
    {47, probe_prop, {RADIUS, number}},
    {48, probe_prop, {NA, number}},
    {49, probe_prop, {POS, vector}},
    {50, probe_prop, {DIR, vector}},
    {51, vector, {'[', number, number, number, ']'}},
    {52, index_range, {INTEGER, INTEGER}},
    {53, boolean, {INTEGER}},
    {54, number, {FLOAT}},
    {55, number, {INTEGER}},
};

// Equals the highest production number, 55, since the numbers run from 1 without gaps; production
// n stands at index n - 1.
inline constexpr int kProductionCount = sizeof kProductions / sizeof kProductions[0];

}  // namespace grammar
