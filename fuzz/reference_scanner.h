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
  void scan(std::string_view in, std::vector<Event> &events, std::vector<MatchRun> *runs = nullptr) {
    index_lines(in);
    size_t p = 0;
    for (;;) {
      Match m = match(in, p);
      if (runs) runs->push_back({p, m.last});
      if (m.rule == 0) return;  // end of input
      act(in, p, m, events);
    }
  }

 private:
  struct Match {
    int rule = 0;       // 0: nothing pending at the end of input
    size_t length = 0;  // matched length, trailing context included
    size_t last = 0;
  };

  std::vector<size_t> line_end_;    // index of the newline ending the line at i (or size)
  std::vector<int64_t> last_quote_;  // last '"' in [i, line_end_[i]), or -1

  void index_lines(std::string_view in) {
    const size_t n = in.size();
    line_end_.assign(n + 1, n);
    last_quote_.assign(n + 1, -1);
    for (size_t i = n; i-- > 0;) {
      if (in[i] == '\n') {
        line_end_[i] = i;
        last_quote_[i] = -1;
      } else {
        line_end_[i] = line_end_[i + 1];
        last_quote_[i] = in[i] == '"' && last_quote_[i + 1] < 0 ? static_cast<int64_t>(i) : last_quote_[i + 1];
      }
    }
  }

  // Walks from p while some active rule can still match; remembers the
  // longest accepted length and its lowest rule.
  Match match(std::string_view in, size_t p) const {
    const size_t n = in.size();
    uint64_t forms = kFormCount == 64 ? ~uint64_t{0} : (uint64_t{1} << kFormCount) - 1;
    bool seg = true, q46 = true, r47 = state == kInQuote, r48 = state == kEndQuote;
    bool integer = true, real = true, word = true, single = true, comment = true, blank = true,
         newline = true, any = true;
    Match best;
    for (size_t j = p;; ++j) {
      const size_t len = j - p;
      // May the state reached after `len` bytes still be extended?
      // (A live keyword form is made of word characters, so `word` covers it.)
      bool extendable = seg || (q46 && len < 2) || r47 || integer || real || word ||
                        (comment && len >= 1) || blank || len == 0;
      if (!extendable) {
        best.last = j - 1;
        return best;
      }
      if (j >= n) {
        best.last = n;
        if (len == 0) best.rule = 0;
        return best;
      }
      if (r47 && forms == 0 && !seg && !q46 && !integer && !real && !word && !comment &&
          !blank && len > 0) {
        // Only the quoted body is alive: it reaches the last quote of the
        // line, and the walk stops at the newline.
        int64_t q = last_quote_[j];
        if (q >= 0) best = {47, static_cast<size_t>(q) - p + 1, 0};
        best.last = line_end_[j];
        return best;
      }
      const unsigned char c = static_cast<unsigned char>(in[j]);
      // Advance every family over c.
      for (int f = 0; f < kFormCount; ++f)
        if ((forms >> f & 1) && (std::strlen(kKeywordForms[f].form) <= len ||
                                 static_cast<unsigned char>(kKeywordForms[f].form[len]) != lower(c)))
          forms &= ~(uint64_t{1} << f);
      if (seg) seg = len < 3 ? lower(c) == static_cast<unsigned char>("seg"[len]) : in_seg_tail(c);
      if (q46) q46 = len == 0 ? c == '"' : len == 1 && is_word(c);
      if (r47) r47 = c != '\n';
      if (r48) r48 = len == 0 && c == '"';
      if (integer) integer = is_int(c);
      if (real) real = is_real(c);
      if (word) word = is_word(c);
      if (single) single = len == 0 && std::strchr("[]{},=", c) && c != 0;
      if (comment) comment = len == 0 ? c == ';' : c != '\n';
      if (blank) blank = is_blank(c);
      if (newline) newline = len == 0 && c == '\n';
      if (any) any = len == 0 && c != '\n';
      if (!(forms || seg || q46 || r47 || r48 || integer || real || word || single || comment ||
            blank || newline || any)) {
        best.last = j;  // the jam: this byte was read and ends the walk
        return best;
      }
      // The lowest rule that accepts exactly len + 1 bytes.
      const size_t l = len + 1;
      int rule = 0;
      for (int f = 0; f < kFormCount && !rule; ++f)
        if ((forms >> f & 1) && std::strlen(kKeywordForms[f].form) == l) rule = kKeywordForms[f].rule;
      if (seg && l >= 3 && (!rule || kSegRule < rule)) rule = kSegRule;
      auto take = [&](bool alive, int r) {
        if (alive && !rule) rule = r;
      };
      take(q46 && l == 2, 46);
      take(r47 && c == '"', 47);
      take(r48, 48);
      take(integer, 49);
      take(real, 50);
      take(word, 51);
      if (single) take(true, 52 + static_cast<int>(std::strchr("[]{},=", c) - "[]{},="));
      take(comment, 58);
      take(blank, 59);
      take(newline, 60);
      take(any, 61);
      if (rule) {
        best.rule = rule;
        best.length = l;
      }
    }
  }

  void act(std::string_view in, size_t &p, const Match &m, std::vector<Event> &events) {
    std::string text(in.substr(p, m.length));
    Event e;
    e.line = linenumber;
    const int r = m.rule;
    if (r == 46) {
      state = kInQuote;
      p += 1;
      return;
    }
    if (r == 47) {
      text.pop_back();
      state = kEndQuote;
      p += text.size();
      e.code = STRING;
      e.text = text;
      events.push_back(e);
      return;
    }
    p += m.length;
    if (r == 48) {
      state = kInitial;
    } else if (r <= 45) {
      e.code = token_of_rule(r);
      e.text = text;
      events.push_back(e);
    } else if (r == 49) {
      e.code = INTEGER;
      e.ival = integer_value(text);
      e.text = text;
      events.push_back(e);
    } else if (r == 50) {
      e.code = FLOAT;
      e.dbits = bits_of(real_value(text));
      e.text = text;
      events.push_back(e);
    } else if (r == 51) {
      e.code = STRING;
      e.text = text;
      events.push_back(e);
    } else if (r >= 52 && r <= 55) {
      e.code = static_cast<unsigned char>(text[0]);
      e.text = text;
      events.push_back(e);
    } else if (r == 60) {
      ++linenumber;
    } else if (r == 61) {
      e.code = Event::kReport;
      e.text = std::string(text.c_str());  // printed with %s: a NUL shows nothing
      events.push_back(e);
    }
  }

  static int token_of_rule(int rule) {
    if (rule == kSegRule) return SEGFILE;
    for (const KeywordForm &k : kKeywordForms)
      if (k.rule == rule) return k.token;
    return 0;
  }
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

  void replay(size_t input_size, const std::vector<MatchRun> &runs) {
    for (const MatchRun &r : runs) {
      // The matcher reads the end mark whenever it looks past what is held.
      while (r.last >= base + held) {
        if (!refill(input_size, r.start)) break;
      }
    }
  }

 private:
  // Result: false once the stream has nothing more for this run.
  bool refill(size_t input_size, size_t token_start) {
    ++refills;
    const size_t pending = base + held - token_start;
    base = token_start;
    if (eof_pending) {
      held = pending;
      return false;
    }
    long room = static_cast<long>(capacity) - static_cast<long>(pending) - 1;
    while (room <= 0) {
      capacity = static_cast<int>(capacity * 2) > 0 ? capacity * 2 : capacity + capacity / 8;
      room = static_cast<long>(capacity) - static_cast<long>(pending) - 1;
    }
    const size_t want = std::min<size_t>(static_cast<size_t>(room), kMaxRead);
    const size_t got = std::min(want, input_size - (base + pending));
    held = pending + got;
    if (got == 0) {
      if (pending > 0) eof_pending = true;
      return false;
    }
    return true;
  }
};

}  // namespace ref
