// The 61 lexical rules, in priority order: on a tie in length the lower
// number wins.
#include "lang/scan_rules.h"

#include "lang/lexmod.h"

// Describes the input language purely as data: byte sets first, then rules that pull them in by
// {name}, each pairing a pattern with the action and token its match leads to. The integer bytes
// all lie in real, and the real bytes all in word, so number and word rules often tie and their
// order decides. The minus is escaped because a bare one would denote a range.
const ScanSet kScanSets[] = {
    {"word", R"(A-Za-z0-9_#/.+\-)"},
    {"integer", R"(0-9+\-)"},
    {"real", R"(0-9+\-.eE)"},
    {"blank", R"( \t)"},
    {"newline", R"(\n)"},
};
// Computed here because the header declares the array without a bound, so sizeof cannot measure it
// elsewhere.
const int kScanSetCount = sizeof kScanSets / sizeof kScanSets[0];

namespace {
// With this, "SEED" and "Seed" match rule 2 just as "seed" does.
constexpr ScanCase E = CASE_EITHER;
// Letters count as written, so the real and word sets must list both cases themselves.
constexpr ScanCase X = CASE_EXACT;
}  // namespace

// Length is compared before order: "seed" ties rules 2 and 51 and gives SEED, while "seeds" is
// longer under 51 and gives STRING. Likewise "12" is INTEGER, "1.5" FLOAT and "1.5x" STRING; a
// lone "e" is FLOAT. Rule 47 runs to the last quote on its line. Rules 60 and 61 together leave no
// byte unmatched in any start state. Trailing context outside the quote rules would fail a
// static_assert in the scanner.
const ScanRule kScanRules[] = {
    // number, active in, letters, pattern, action, token
    {1, kInAll, E, R"(nphotons)", ACT_TOKEN, NPHOTONS},
    {2, kInAll, E, R"(seed)", ACT_TOKEN, SEED},
    {3, kInAll, E, R"(seg[_aefilmnot]*)", ACT_TOKEN, SEGFILE},
    {4, kInAll, E, R"(freq)", ACT_TOKEN, FREQ},
    {5, kInAll, E, R"(c0)", ACT_TOKEN, C0},
    {6, kInAll, E, R"(start_?time)", ACT_TOKEN, START_TIME},
    {7, kInAll, E, R"(gate_?width)", ACT_TOKEN, GATE_WIDTH},
    {8, kInAll, E, R"(ngates?)", ACT_TOKEN, NGATES},
    {9, kInAll, E, R"(tissue)", ACT_TOKEN, TISSUE},
    {10, kInAll, E, R"(mus)", ACT_TOKEN, MUS},
    {11, kInAll, E, R"(mua)", ACT_TOKEN, MUA},
    {12, kInAll, E, R"(g)", ACT_TOKEN, G},
    {13, kInAll, E, R"(index)", ACT_TOKEN, INDEX},
    {14, kInAll, E, R"(n)", ACT_TOKEN, INDEX},
    {15, kInAll, E, R"(det)", ACT_TOKEN, DETECTOR},
    {16, kInAll, E, R"(detector)", ACT_TOKEN, DETECTOR},
    {17, kInAll, E, R"(src)", ACT_TOKEN, SOURCE},
    {18, kInAll, E, R"(source)", ACT_TOKEN, SOURCE},
    {19, kInAll, E, R"(pos)", ACT_TOKEN, POS},
    {20, kInAll, E, R"(position)", ACT_TOKEN, POS},
    {21, kInAll, E, R"(dir)", ACT_TOKEN, DIR},
    {22, kInAll, E, R"(direction)", ACT_TOKEN, DIR},
    {23, kInAll, E, R"(rad)", ACT_TOKEN, RADIUS},
    {24, kInAll, E, R"(radius)", ACT_TOKEN, RADIUS},
    {25, kInAll, E, R"(na)", ACT_TOKEN, NA},
    {26, kInAll, E, R"(img_?x)", ACT_TOKEN, IMG_X},
    {27, kInAll, E, R"(img_?y)", ACT_TOKEN, IMG_Y},
    {28, kInAll, E, R"(img_?z)", ACT_TOKEN, IMG_Z},
    {29, kInAll, E, R"(image_?x)", ACT_TOKEN, IMG_X},
    {30, kInAll, E, R"(image_?y)", ACT_TOKEN, IMG_Y},
    {31, kInAll, E, R"(image_?z)", ACT_TOKEN, IMG_Z},
    {32, kInAll, E, R"(dx)", ACT_TOKEN, DX},
    {33, kInAll, E, R"(dy)", ACT_TOKEN, DY},
    {34, kInAll, E, R"(dz)", ACT_TOKEN, DZ},
    {35, kInAll, E, R"(nxvox)", ACT_TOKEN, NXVOX},
    {36, kInAll, E, R"(nyvox)", ACT_TOKEN, NYVOX},
    {37, kInAll, E, R"(nzvox)", ACT_TOKEN, NZVOX},
    {38, kInAll, E, R"(set_?flag)", ACT_TOKEN, SET_FLAG},
    {39, kInAll, E, R"(gen_twopt)", ACT_TOKEN, GEN_TWOPT},
    {40, kInAll, E, R"(source_move)", ACT_TOKEN, SOURCE_MOVE},
    {41, kInAll, E, R"(detector_move)", ACT_TOKEN, DETECTOR_MOVE},
    {42, kInAll, E, R"(exiting_move)", ACT_TOKEN, EXITING_MOVE},
    {43, kInAll, E, R"(exact_exit_time)", ACT_TOKEN, EXACT_EXIT_TIME},
    {44, kInAll, E, R"(matlab_order)", ACT_TOKEN, MATLAB_ORDER},
    {45, kInAll, E, R"(mirror)", ACT_TOKEN, MIRROR},
    {46, kInAll, X, R"(\"/{word})", ACT_OPEN_QUOTE, 0},
    {47, kInQuote, X, R"([^\n]*\")", ACT_QUOTED_BODY, STRING},
    {48, kInEndQuote, X, R"(\")", ACT_CLOSE_QUOTE, 0},
    {49, kInAll, X, R"({integer}+)", ACT_INTEGER, INTEGER},
    {50, kInAll, X, R"({real}+)", ACT_REAL, FLOAT},
    {51, kInAll, X, R"({word}+)", ACT_WORD, STRING},
    {52, kInAll, X, R"(\[)", ACT_TOKEN, '['},
    {53, kInAll, X, R"(\])", ACT_TOKEN, ']'},
    {54, kInAll, X, R"(\{)", ACT_TOKEN, '{'},
    {55, kInAll, X, R"(\})", ACT_TOKEN, '}'},
    {56, kInAll, X, R"(\,)", ACT_SKIP, 0},
    {57, kInAll, X, R"(\=)", ACT_SKIP, 0},
    {58, kInAll, X, R"(\;[^\n]*)", ACT_SKIP, 0},
    {59, kInAll, X, R"({blank}+)", ACT_SKIP, 0},
    {60, kInAll, X, R"({newline})", ACT_NEWLINE, 0},
    {61, kInAll, X, R"([^\n])", ACT_UNRECOGNIZED, 0},
};
// Follows the table's size by itself, but the numbers inside the rows are written by hand.
const int kScanRuleCount = sizeof kScanRules / sizeof kScanRules[0];
