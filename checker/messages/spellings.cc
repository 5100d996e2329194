#include "checker/messages/spellings.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <string>

#include "checker/messages/edit_distance.h"
#include "lang/lexmod.h"

namespace {

// Where a keyword's rule has optional letters, the forms people write.
const std::vector<Spelling> kSpellings = {
    {"nphotons", NPHOTONS},
    {"seed", SEED},
    {"seg_file", SEGFILE},
    {"segfile", SEGFILE},
    {"segmentation", SEGFILE},
    {"freq", FREQ},
    {"c0", C0},
    {"start_time", START_TIME},
    {"starttime", START_TIME},
    {"ngates", NGATES},
    {"ngate", NGATES},
    {"gate_width", GATE_WIDTH},
    {"gatewidth", GATE_WIDTH},
    {"tissue", TISSUE},
    {"mus", MUS},
    {"mua", MUA},
    {"g", G},
    {"n", INDEX},
    {"index", INDEX},
    {"source", SOURCE},
    {"src", SOURCE},
    {"detector", DETECTOR},
    {"det", DETECTOR},
    {"pos", POS},
    {"position", POS},
    {"dir", DIR},
    {"direction", DIR},
    {"rad", RADIUS},
    {"radius", RADIUS},
    {"na", NA},
    {"dx", DX},
    {"dy", DY},
    {"dz", DZ},
    {"image_x", IMG_X},
    {"img_x", IMG_X},
    {"imagex", IMG_X},
    {"imgx", IMG_X},
    {"image_y", IMG_Y},
    {"img_y", IMG_Y},
    {"imagey", IMG_Y},
    {"imgy", IMG_Y},
    {"image_z", IMG_Z},
    {"img_z", IMG_Z},
    {"imagez", IMG_Z},
    {"imgz", IMG_Z},
    {"nxvox", NXVOX},
    {"nyvox", NYVOX},
    {"nzvox", NZVOX},
    {"set_flag", SET_FLAG},
    {"setflag", SET_FLAG},
    {"gen_twopt", GEN_TWOPT},
    {"source_move", SOURCE_MOVE},
    {"detector_move", DETECTOR_MOVE},
    {"exiting_move", EXITING_MOVE},
    {"exact_exit_time", EXACT_EXIT_TIME},
    {"matlab_order", MATLAB_ORDER},
    {"mirror", MIRROR},
};

// The length of the longest spelling.
constexpr std::size_t kLongestSpelling = 15;

bool equal_words(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

const std::vector<Spelling> &spellings() { return kSpellings; }

std::size_t longest_spelling() { return kLongestSpelling; }

const char *keyword_name(int token) {
  for (const Spelling &s : kSpellings)
    if (s.token == token) return s.word;
  return nullptr;
}

int keyword_token(std::string_view word) {
  for (const Spelling &s : kSpellings)
    if (equal_words(word, s.word)) return s.token;
  return 0;
}

std::string nearest_spelling(std::string_view word, const std::vector<int> &tokens) {
  // Short words are near everything: one edit for up to four letters, two
  // beyond. No spelling is near a word longer than the longest by more.
  const std::size_t allowed = word.size() <= 4 ? 1 : 2;
  if (word.size() > kLongestSpelling + allowed) return "";
  // The keywords among the tokens, a bit each, for a look-up per spelling.
  static_assert(MIRROR - NPHOTONS < 64, "a bit for every keyword");
  std::uint64_t wanted = 0;
  for (const int t : tokens)
    if (t >= NPHOTONS && t <= MIRROR) wanted |= std::uint64_t{1} << (t - NPHOTONS);
  // The spellings are in lower case: the word is folded once, here.
  char folded[kLongestSpelling + 2];
  for (std::size_t i = 0; i < word.size(); ++i)
    folded[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(word[i])));
  const std::string_view lower(folded, word.size());
  // A file mostly repeats a misspelt word, in the same place of the
  // grammar: the last answers are kept, by the word and the tokens asked.
  struct Answer {
    std::string word;
    std::uint64_t wanted;
    const char *nearest;
  };
  static Answer recent[16];
  static std::size_t next = 0;
  for (const Answer &a : recent)
    if (a.nearest != nullptr && a.wanted == wanted && a.word == lower) return a.nearest;
  std::size_t best = allowed + 1;
  const char *nearest = "";
  for (const Spelling &s : kSpellings) {
    if (best == 0) break;
    if (((wanted >> (s.token - NPHOTONS)) & 1) == 0) continue;
    // Only a spelling nearer than the best so far counts: the distance
    // is looked for up to one less, and a length too far off is no match.
    const std::size_t length = std::char_traits<char>::length(s.word);
    const std::size_t limit = best - 1;
    if ((length > word.size() ? length - word.size() : word.size() - length) > limit) continue;
    const std::size_t d = lower_case_distance_within(lower, s.word, limit);
    if (d > limit) continue;
    // A word that shares no letter in place is no misspelling of it.
    if (d >= word.size() || d >= length) continue;
    best = d;
    nearest = s.word;
  }
  Answer &kept = recent[next];
  next = (next + 1) % std::size(recent);
  kept.word.assign(lower);
  kept.wanted = wanted;
  kept.nearest = nearest;
  return nearest;
}
