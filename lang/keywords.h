// The words of the configuration language, described once: for each keyword
// its token, the scanner's patterns and the spellings people write, what it
// is and the value it takes, its unit, its default, what validation accepts,
// the record fields it writes, and what it means.  The scanner's keyword
// rules (tools/scangen), the grammar's terminals, the checker's spellings,
// units and word lists, the effective record's names and the language
// server's hovers are read from here; tests hold docs/language.md and
// fuzz/lumenprep.dict to it.
//
// The rows stand in the order of the scanner's rules.  Units are the
// language's own: lengths in mm, times in s, coefficients in 1/mm, the
// frequency in MHz, the speed of light in mm/s.
//
// Only lang/lexmod.h comes in here, so that any file may read the table
// without cost.
#pragma once

#include <cstddef>

#include "lang/lexmod.h"

namespace language {

// Where a keyword stands.
enum class Kind : unsigned char {
  statement,       // begins a parameter statement or the flag setting
  block,           // opens a tissue, source or detector block
  tissue_property, // inside a tissue block
  probe_property,  // inside a source or detector block
  flag,            // named by a flag setting
};

// What follows the keyword.
enum class Value : unsigned char {
  none,         // a block: `{`, its properties, `}`
  integer,      // an integer only
  number,       // an integer or a real
  count,        // a number whose integer part is kept
  vector,       // [x y z]
  name,         // a word or a quoted string
  index_range,  // two integers: the first and the last voxel, from 0
  boolean,      // an integer: 0 off, any other on
  flag_setting, // a flag and its boolean
};

// The dimension of the value, for units written after numbers.
enum class Dimension : unsigned char { none, length, time, frequency, per_length, speed };

inline constexpr int kMaxPatterns = 2;
inline constexpr int kMaxSpellings = 4;
inline constexpr int kMaxFields = 2;

struct Keyword {
  int token;
  const char *token_name;  // as lang/lexmod.h names the token
  // The scanner's rules for it, in their order; letters match in either case.
  const char *patterns[kMaxPatterns];
  // The forms people write, in lower case, the first the one shown; each is
  // one the patterns accept.
  const char *spellings[kMaxSpellings];
  Kind kind;
  Value value;
  Dimension dimension;
  const char *unit;           // "" for none
  const char *default_value;  // what the record holds when no statement sets it; "" for none
  const char *accepted;       // what validation and registration accept; "" when anything is
  const char *fields[kMaxFields];  // the record's fields it writes
  const char *meaning;
};

// clang-format off
inline constexpr Keyword kKeywords[] = {
    {NPHOTONS, "NPHOTONS", {"nphotons"}, {"nphotons"},
     Kind::statement, Value::integer, Dimension::none, "", "0", "a 32-bit integer; below 1 warns",
     {"nphotons"}, "The number of photons the simulator launches."},
    {SEED, "SEED", {"seed"}, {"seed"},
     Kind::statement, Value::integer, Dimension::none, "", "0", "a 32-bit integer",
     {"seed"}, "The seed of the simulator's random numbers."},
    {SEGFILE, "SEGFILE", {"seg[_aefilmnot]*"}, {"seg_file", "segfile", "segmentation"},
     Kind::statement, Value::name, Dimension::none, "", "empty", "at most 1023 characters",
     {"seg_file"}, "The segmentation file: the voxel image whose labels are the tissue types."},
    {FREQ, "FREQ", {"freq"}, {"freq"},
     Kind::statement, Value::number, Dimension::frequency, "MHz", "0", "up to 10000 MHz in size; beyond warns",
     {"freq"}, "The modulation frequency of the sources, in MHz; the input file holds it in Hz."},
    {C0, "C0", {"c0"}, {"c0"},
     Kind::statement, Value::number, Dimension::speed, "mm/s", "299792458000", "",
     {"c0"}, "The speed of light, which makes mm and s the units of the file; not written to the input file."},
    {START_TIME, "START_TIME", {"start_?time"}, {"start_time", "starttime"},
     Kind::statement, Value::number, Dimension::time, "s", "0", "",
     {"start_time"}, "The start of the first time gate."},
    {GATE_WIDTH, "GATE_WIDTH", {"gate_?width"}, {"gate_width", "gatewidth"},
     Kind::statement, Value::number, Dimension::time, "s", "0", "above 0",
     {"gate_width"}, "The width of each time gate."},
    {NGATES, "NGATES", {"ngates?"}, {"ngates", "ngate"},
     Kind::statement, Value::count, Dimension::none, "", "0", "1 or more",
     {"ngates"}, "The number of time gates."},
    {TISSUE, "TISSUE", {"tissue"}, {"tissue"},
     Kind::block, Value::none, Dimension::none, "", "", "at most 126 tissue types",
     {"ntissue"}, "Defines the next tissue type, numbered from 1 as the labels of the segmentation."},
    {MUS, "MUS", {"mus"}, {"mus"},
     Kind::tissue_property, Value::number, Dimension::per_length, "1/mm", "", "0 or more; 0 warns",
     {"mus"}, "The tissue's scattering coefficient."},
    {MUA, "MUA", {"mua"}, {"mua"},
     Kind::tissue_property, Value::number, Dimension::per_length, "1/mm", "", "0 or more",
     {"mua"}, "The tissue's absorption coefficient."},
    {G, "G", {"g"}, {"g"},
     Kind::tissue_property, Value::number, Dimension::none, "", "", "-0.5 to 1",
     {"g"}, "The tissue's anisotropy: the mean cosine of the scattering angle."},
    {INDEX, "INDEX", {"index", "n"}, {"n", "index"},
     Kind::tissue_property, Value::number, Dimension::none, "", "", "above 0; below 1 warns",
     {"n"}, "The tissue's refractive index."},
    {DETECTOR, "DETECTOR", {"det", "detector"}, {"detector", "det"},
     Kind::block, Value::none, Dimension::none, "", "", "at most 255 detectors",
     {"ndet"}, "Defines the next detector, numbered from 0."},
    {SOURCE, "SOURCE", {"src", "source"}, {"source", "src"},
     Kind::block, Value::none, Dimension::none, "", "", "at least one source, at most 255",
     {"nsrc"}, "Defines the next light source, numbered from 0."},
    {POS, "POS", {"pos", "position"}, {"pos", "position"},
     Kind::probe_property, Value::vector, Dimension::length, "mm", "required", "inside the volume; outside warns",
     {"pos"}, "The probe's position in the frame of the voxel grid."},
    {DIR, "DIR", {"dir", "direction"}, {"dir", "direction"},
     Kind::probe_property, Value::vector, Dimension::none, "", "required for a source; (0, 0, 0) for a detector",
     "finite; not zero for a source", {"dir"}, "The probe's direction, of any length: it is made a unit vector."},
    {RADIUS, "RADIUS", {"rad", "radius"}, {"rad", "radius"},
     Kind::probe_property, Value::number, Dimension::length, "mm", "0 for a source; required for a detector",
     "0 or more for a source, above 0 for a detector", {"radius"}, "The probe's radius."},
    {NA, "NA", {"na"}, {"na"},
     Kind::probe_property, Value::number, Dimension::none, "", "0 for a source, 1 for a detector",
     "0 to pi/2 for a source (an angle), 0 to 1 for a detector (a sine)", {"na"},
     "The probe's numerical aperture."},
    {IMG_X, "IMG_X", {"img_?x", "image_?x"}, {"image_x", "img_x", "imagex", "imgx"},
     Kind::statement, Value::index_range, Dimension::none, "", "the whole axis", "first 0 or more, at most nxvox voxels",
     {"x_first", "x_last"}, "The sub-volume along x: its first and last voxel, counted from 0."},
    {IMG_Y, "IMG_Y", {"img_?y", "image_?y"}, {"image_y", "img_y", "imagey", "imgy"},
     Kind::statement, Value::index_range, Dimension::none, "", "the whole axis", "first 0 or more, at most nyvox voxels",
     {"y_first", "y_last"}, "The sub-volume along y: its first and last voxel, counted from 0."},
    {IMG_Z, "IMG_Z", {"img_?z", "image_?z"}, {"image_z", "img_z", "imagez", "imgz"},
     Kind::statement, Value::index_range, Dimension::none, "", "the whole axis", "first 0 or more, at most nzvox voxels",
     {"z_first", "z_last"}, "The sub-volume along z: its first and last voxel, counted from 0."},
    {DX, "DX", {"dx"}, {"dx"},
     Kind::statement, Value::number, Dimension::length, "mm", "the largest voxel size given; 1 when none is",
     "equal to dy and dz", {"xstep"}, "The voxel size along x."},
    {DY, "DY", {"dy"}, {"dy"},
     Kind::statement, Value::number, Dimension::length, "mm", "the largest voxel size given; 1 when none is",
     "equal to dx and dz", {"ystep"}, "The voxel size along y."},
    {DZ, "DZ", {"dz"}, {"dz"},
     Kind::statement, Value::number, Dimension::length, "mm", "the largest voxel size given; 1 when none is",
     "equal to dx and dy", {"zstep"}, "The voxel size along z."},
    {NXVOX, "NXVOX", {"nxvox"}, {"nxvox"},
     Kind::statement, Value::count, Dimension::none, "", "0", "an integer part within 32 bits",
     {"nxvox"}, "The number of voxels of the image along x."},
    {NYVOX, "NYVOX", {"nyvox"}, {"nyvox"},
     Kind::statement, Value::count, Dimension::none, "", "0", "an integer part within 32 bits",
     {"nyvox"}, "The number of voxels of the image along y."},
    {NZVOX, "NZVOX", {"nzvox"}, {"nzvox"},
     Kind::statement, Value::count, Dimension::none, "", "0", "an integer part within 32 bits",
     {"nzvox"}, "The number of voxels of the image along z."},
    {SET_FLAG, "SET_FLAG", {"set_?flag"}, {"set_flag", "setflag"},
     Kind::statement, Value::flag_setting, Dimension::none, "", "", "",
     {}, "Sets a run flag on (any integer but 0) or off (0), and prints a notice."},
    {GEN_TWOPT, "GEN_TWOPT", {"gen_twopt"}, {"gen_twopt"},
     Kind::flag, Value::boolean, Dimension::none, "", "0", "",
     {"gen_twopt"}, "Two-point mode."},
    {SOURCE_MOVE, "SOURCE_MOVE", {"source_move"}, {"source_move"},
     Kind::flag, Value::boolean, Dimension::none, "", "0", "",
     {"source_move"}, "Source move mode."},
    {DETECTOR_MOVE, "DETECTOR_MOVE", {"detector_move"}, {"detector_move"},
     Kind::flag, Value::boolean, Dimension::none, "", "0", "",
     {"detector_move"}, "Detector move mode."},
    {EXITING_MOVE, "EXITING_MOVE", {"exiting_move"}, {"exiting_move"},
     Kind::flag, Value::boolean, Dimension::none, "", "0", "",
     {"exiting_move"}, "Exiting move mode."},
    {EXACT_EXIT_TIME, "EXACT_EXIT_TIME", {"exact_exit_time"}, {"exact_exit_time"},
     Kind::flag, Value::boolean, Dimension::none, "", "0", "",
     {"exact_exit_time"}, "Exact exit times when on; binned exit times when off."},
    {MATLAB_ORDER, "MATLAB_ORDER", {"matlab_order"}, {"matlab_order"},
     Kind::flag, Value::boolean, Dimension::none, "", "0", "",
     {"matlab_order"}, "MATLAB array order when on; C array order when off."},
    {MIRROR, "MIRROR", {"mirror"}, {"mirror"},
     Kind::flag, Value::boolean, Dimension::none, "", "0", "",
     {"mirror"}, "The mirror boundary condition."},
};
// clang-format on

inline constexpr int kKeywordCount = sizeof kKeywords / sizeof kKeywords[0];

// The keyword tokens are one run of codes of lang/lexmod.h.
inline constexpr int kFirstKeywordToken = NPHOTONS;
inline constexpr int kLastKeywordToken = MIRROR;
inline constexpr int kKeywordTokenCount = kLastKeywordToken - kFirstKeywordToken + 1;
constexpr bool is_keyword_token(int token) {
  return static_cast<unsigned>(token - kFirstKeywordToken) < static_cast<unsigned>(kKeywordTokenCount);
}

// The rows by token, found once at compile time.
struct RowsByToken {
  const Keyword *at[kKeywordTokenCount] = {};
  constexpr RowsByToken() {
    for (const Keyword &k : kKeywords) at[k.token - kFirstKeywordToken] = &k;
  }
};
inline constexpr RowsByToken kRowsByToken;

// The row of a keyword token.
constexpr const Keyword &row(int keyword_token) { return *kRowsByToken.at[keyword_token - kFirstKeywordToken]; }
// The row of any token, or nullptr when it is no keyword.
constexpr const Keyword *keyword(int token) { return is_keyword_token(token) ? &row(token) : nullptr; }

// The spelling shown for a token, or nullptr when it is no keyword.
constexpr const char *shown_spelling(int token) { return is_keyword_token(token) ? row(token).spellings[0] : nullptr; }

// The record field a keyword token writes first.
constexpr const char *field_of(int keyword_token) { return row(keyword_token).fields[0]; }

// The keyword tokens of some kinds, in the table's order.
template <Kind... kinds>
struct TokensOf {
  static constexpr int kCount = [] {
    int n = 0;
    for (const Keyword &k : kKeywords) n += ((k.kind == kinds) || ...);
    return n;
  }();
  int at[kCount] = {};
  constexpr TokensOf() {
    int n = 0;
    for (const Keyword &k : kKeywords)
      if (((k.kind == kinds) || ...)) at[n++] = k.token;
  }
  constexpr const int *begin() const { return at; }
  constexpr const int *end() const { return at + kCount; }
  constexpr const int *data() const { return at; }
  constexpr std::size_t size() const { return kCount; }
};
template <Kind... kinds>
inline constexpr TokensOf<kinds...> kTokensOf{};

// The place of a keyword among those of its kind, or -1.
template <Kind kind>
constexpr int index_among(int token) {
  for (int i = 0; i < TokensOf<kind>::kCount; ++i)
    if (kTokensOf<kind>.at[i] == token) return i;
  return -1;
}

}  // namespace language
