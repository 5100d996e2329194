// An independent model of the configuration scanner, written straight from
// its rules: every match walks the input the way a literal matcher does
// (longest match, lowest rule on ties) and records how far it had to look.
// The fuzzers and the large-input tests hold the real scanner against it;
// a second model replays the buffer's refills and growth from those walks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "lang/lexmod.h"

namespace ref {

enum StartState { kInitial = 0, kInQuote = 1, kEndQuote = 2 };

// What one call of yylex makes visible: a token, or a report through yyerror.
struct Event {
  static constexpr int kReport = -1;
  int code = 0;        // token number, kReport for "Unrecognized token"
  std::string text;    // the token's bytes (a report: the near text as printed)
  int line = 0;        // linenumber when the token was returned or reported
  int32_t ival = 0;    // INTEGER
  uint64_t dbits = 0;  // FLOAT, as bits, so that equality is exact
  bool operator==(const Event &) const = default;
};

// One run of the matcher: it starts at `start` and examines every byte up
// to `last` (inclusive; last == input size means it met the end of input).
struct MatchRun {
  size_t start;
  size_t last;
};

inline bool is_word(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '_' || c == '#' || c == '/' || c == '.' || c == '+' || c == '-';
}
inline bool is_int(unsigned char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-'; }
inline bool is_real(unsigned char c) { return is_int(c) || c == '.' || c == 'e' || c == 'E'; }
inline bool is_blank(unsigned char c) { return c == ' ' || c == '\t'; }
inline unsigned char lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

struct KeywordForm {
  int rule;
  const char *form;
  int token;
};

// Rules 1 to 45 but 3, which is a pattern (seg followed by [_aefilmnot]*).
inline constexpr KeywordForm kKeywordForms[] = {
    {1, "nphotons", NPHOTONS},       {2, "seed", SEED},
    {4, "freq", FREQ},               {5, "c0", C0},
    {6, "start_time", START_TIME},   {6, "starttime", START_TIME},
    {7, "gate_width", GATE_WIDTH},   {7, "gatewidth", GATE_WIDTH},
    {8, "ngate", NGATES},            {8, "ngates", NGATES},
    {9, "tissue", TISSUE},           {10, "mus", MUS},
    {11, "mua", MUA},                {12, "g", G},
    {13, "index", INDEX},            {14, "n", INDEX},
    {15, "det", DETECTOR},           {16, "detector", DETECTOR},
    {17, "src", SOURCE},             {18, "source", SOURCE},
    {19, "pos", POS},                {20, "position", POS},
    {21, "dir", DIR},                {22, "direction", DIR},
    {23, "rad", RADIUS},             {24, "radius", RADIUS},
    {25, "na", NA},                  {26, "img_x", IMG_X},
    {26, "imgx", IMG_X},             {27, "img_y", IMG_Y},
    {27, "imgy", IMG_Y},             {28, "img_z", IMG_Z},
    {28, "imgz", IMG_Z},             {29, "image_x", IMG_X},
    {29, "imagex", IMG_X},           {30, "image_y", IMG_Y},
    {30, "imagey", IMG_Y},           {31, "image_z", IMG_Z},
    {31, "imagez", IMG_Z},           {32, "dx", DX},
    {33, "dy", DY},                  {34, "dz", DZ},
    {35, "nxvox", NXVOX},            {36, "nyvox", NYVOX},
    {37, "nzvox", NZVOX},            {38, "set_flag", SET_FLAG},
    {38, "setflag", SET_FLAG},       {39, "gen_twopt", GEN_TWOPT},
    {40, "source_move", SOURCE_MOVE}, {41, "detector_move", DETECTOR_MOVE},
    {42, "exiting_move", EXITING_MOVE}, {43, "exact_exit_time", EXACT_EXIT_TIME},
    {44, "matlab_order", MATLAB_ORDER}, {45, "mirror", MIRROR},
};
inline constexpr int kFormCount = sizeof kKeywordForms / sizeof kKeywordForms[0];
static_assert(kFormCount <= 64, "the walk keeps the live forms in one 64-bit mask");

inline constexpr int kSegRule = 3;
inline bool in_seg_tail(unsigned char c) { return std::strchr("_aefilmnot", lower(c)) && c != 0; }

// atoi's value, saturated to int32 when the magnitude does not fit.
inline int32_t integer_value(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > int64_t{1} << 32) magnitude = int64_t{1} << 32;  // sticky: beyond either bound
  }
  int64_t v = negative ? -magnitude : magnitude;
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

inline double real_value(const std::string &text) { return std::atof(text.c_str()); }

inline uint64_t bits_of(double d) {
  uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

// The literal scanner. Carries its start state and line count across calls
// of scan(), as the real one does across inputs.
class Scanner {
 public:
  int state = kInitial;
  int linenumber = 0;

  // Scans `in` to its end. Appends every event; when `runs` is given, also
  // every matcher run, the final one at the end of input included.
  void scan(std::string_view in, std::vector<Event> &events, std::vector<MatchRun> *runs = nullptr);

 private:
  struct Match {
    int rule = 0;       // 0: nothing pending at the end of input
    size_t length = 0;  // matched length, trailing context included
    size_t last = 0;
  };

  std::vector<size_t> line_end_;     // index of the newline ending the line at i (or size)
  std::vector<int64_t> last_quote_;  // last '"' in [i, line_end_[i]), or -1

  void index_lines(std::string_view in);
  Match match(std::string_view in, size_t p) const;
  void act(std::string_view in, size_t &p, const Match &m, std::vector<Event> &events);
};

// Replays the input buffer of a scanner-made buffer over a stream whose
// reads deliver all that is asked until the end: refills move the pending
// text to the front, the buffer doubles when a token leaves no room.
struct BufferModel {
  static constexpr unsigned kInitialCapacity = 16384;
  static constexpr size_t kMaxRead = 8192;

  unsigned capacity;
  explicit BufferModel(unsigned initial = kInitialCapacity) : capacity(initial) {}
  size_t base = 0;  // input offset of chars[0]
  size_t held = 0;  // characters held
  bool eof_pending = false;
  size_t refills = 0;

  void replay(size_t input_size, const std::vector<MatchRun> &runs);

 private:
  // Result: false once the stream has nothing more for this run.
  bool refill(size_t input_size, size_t token_start);
};

}  // namespace ref
