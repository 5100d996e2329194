#include "fuzz/config_mutator.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t max_size);

namespace fuzz_mutator {
namespace {

// A piece of the text as the language sees it, roughly: enough to tell
// numbers, words (keywords and flags), brackets and what lies between them.
struct Piece {
  enum Kind { separator, comment, text, bracket, number, word } kind;
  std::size_t begin, end;
  int depth;  // of braces, at the piece
};

bool is_separator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == '='; }
bool is_bracket(char c) { return c == '{' || c == '}' || c == '[' || c == ']'; }

bool starts_number(std::string_view t, std::size_t i) {
  const auto digit = [&](std::size_t k) { return k < t.size() && std::isdigit(static_cast<unsigned char>(t[k])); };
  if (digit(i)) return true;
  if (t[i] == '.') return digit(i + 1);
  if (t[i] == '-' || t[i] == '+') return digit(i + 1) || (i + 1 < t.size() && t[i + 1] == '.' && digit(i + 2));
  return false;
}

std::vector<Piece> pieces_of(std::string_view t) {
  std::vector<Piece> pieces;
  int depth = 0;
  for (std::size_t i = 0; i < t.size();) {
    const std::size_t begin = i;
    Piece::Kind kind;
    if (is_separator(t[i])) {
      kind = Piece::separator;
      while (i < t.size() && is_separator(t[i])) ++i;
    } else if (t[i] == ';') {
      kind = Piece::comment;
      while (i < t.size() && t[i] != '\n') ++i;
    } else if (t[i] == '"') {
      kind = Piece::text;
      const std::size_t close = t.find('"', i + 1);
      i = close == t.npos ? t.size() : close + 1;
    } else if (is_bracket(t[i])) {
      kind = Piece::bracket;
      if (t[i] == '}') --depth;
      ++i;
    } else {
      kind = starts_number(t, i) ? Piece::number : Piece::word;
      ++i;
      while (i < t.size() && !is_separator(t[i]) && !is_bracket(t[i]) && t[i] != ';' && t[i] != '"') ++i;
    }
    pieces.push_back({kind, begin, i, depth});
    if (t[begin] == '{') ++depth;
  }
  return pieces;
}

// Statements that read in any file, to be put between others.
constexpr const char *kStatements[] = {
    "nphotons 5000",
    "seed 3",
    "freq 200",
    "c0 3e11",
    "start_time 1e-11",
    "gate_width 2e-10",
    "ngates 3",
    "seg_file \"other.bin\"",
    "set_flag mirror 1",
    "set_flag gen_twopt 1",
    "set_flag matlab_order 0",
    "set_flag exact_exit_time 1",
    "tissue { mus 5 mua 0.02 g 0.8 n 1.4 }",
    "source { pos [2 2 0] dir [0 0 1] }",
    "source { pos [1 1 0] dir [0 0 1] radius 0.5 na 0.3 }",
    "detector { pos [3 3 0] rad 1 }",
    "detector { pos [4 2 0] radius 0.5 na 0.2 }",
};

// Numbers near a given one, and some that bound what statements take.
std::string new_number(std::string_view old, std::minstd_rand &random) {
  const double value = std::strtod(std::string(old).c_str(), nullptr);
  const bool integral = old.find_first_of(".eE") == old.npos;
  double v;
  switch (random() % 10) {
    case 0: v = value + 1; break;
    case 1: v = value - 1; break;
    case 2: v = value * 2; break;
    case 3: v = value / 2; break;
    case 4: v = -value; break;
    case 5: v = 0; break;
    case 6: v = static_cast<double>(random() % 16); break;
    case 7: v = value * 10; break;
    case 8: v = value / 10; break;
    default: {
      constexpr double kEdges[] = {1, -1, 255, 256, 2147483647.0, 2147483648.0, 1e-300, 1e300, 0.5, 1.5707963267948966};
      v = kEdges[random() % std::size(kEdges)];
    }
  }
  char text[64];
  if (integral && random() % 4 != 0 && std::fabs(v) < 9e18 && v == std::trunc(v))
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(v));
  else
    std::snprintf(text, sizeof text, random() % 2 ? "%g" : "%.3e", v);
  return text;
}

// The statement (or property of a block) that begins at piece `first`: up to
// the next word at the same depth, or the end of its block. Result: the
// index of the piece after it.
std::size_t statement_end(const std::vector<Piece> &pieces, std::size_t first) {
  const int depth = pieces[first].depth;
  std::size_t k = first + 1;
  while (k < pieces.size() && pieces[k].depth >= depth && !(pieces[k].depth == depth && pieces[k].kind == Piece::word))
    ++k;
  return k;
}

// The indices of the pieces of one kind (and depth, when >= 0).
std::vector<std::size_t> find(const std::vector<Piece> &pieces, Piece::Kind kind, int depth = -1) {
  std::vector<std::size_t> found;
  for (std::size_t k = 0; k < pieces.size(); ++k)
    if (pieces[k].kind == kind && (depth < 0 || pieces[k].depth == depth)) found.push_back(k);
  return found;
}

std::size_t pick(std::size_t n, std::minstd_rand &random) { return static_cast<std::size_t>(random() % n); }

// Each mutation: the new text, or false when it does not apply to this one.
bool change_number(std::string &t, const std::vector<Piece> &pieces, std::minstd_rand &random) {
  const std::vector<std::size_t> numbers = find(pieces, Piece::number);
  if (numbers.empty()) return false;
  const Piece &p = pieces[numbers[pick(numbers.size(), random)]];
  t.replace(p.begin, p.end - p.begin, new_number(std::string_view(t).substr(p.begin, p.end - p.begin), random));
  return true;
}

bool copy_number(std::string &t, const std::vector<Piece> &pieces, std::minstd_rand &random) {
  const std::vector<std::size_t> numbers = find(pieces, Piece::number);
  if (numbers.size() < 2) return false;
  const Piece &from = pieces[numbers[pick(numbers.size(), random)]], &to = pieces[numbers[pick(numbers.size(), random)]];
  t.replace(to.begin, to.end - to.begin, t.substr(from.begin, from.end - from.begin));
  return true;
}

// Where a statement may go: before a top-level word, or at the end.
std::size_t statement_place(const std::string &t, const std::vector<Piece> &pieces, std::minstd_rand &random) {
  const std::vector<std::size_t> words = find(pieces, Piece::word, 0);
  const std::size_t k = pick(words.size() + 1, random);
  return k == words.size() ? t.size() : pieces[words[k]].begin;
}

bool copy_statement(std::string &t, const std::vector<Piece> &pieces, std::minstd_rand &random) {
  const std::vector<std::size_t> words = find(pieces, Piece::word, 0);
  if (words.empty()) return false;
  const std::size_t first = words[pick(words.size(), random)];
  const std::size_t last = statement_end(pieces, first);
  const std::size_t end = last < pieces.size() ? pieces[last].begin : t.size();
  const std::string statement = t.substr(pieces[first].begin, end - pieces[first].begin);
  const std::size_t at = statement_place(t, pieces, random);
  t.insert(at, at == t.size() ? "\n" + statement : statement + "\n");
  return true;
}

bool drop_statement(std::string &t, const std::vector<Piece> &pieces, std::minstd_rand &random) {
  const std::vector<std::size_t> words = find(pieces, Piece::word);
  if (words.empty()) return false;
  const std::size_t first = words[pick(words.size(), random)];
  const std::size_t last = statement_end(pieces, first);
  const std::size_t end = last < pieces.size() ? pieces[last].begin : t.size();
  t.erase(pieces[first].begin, end - pieces[first].begin);
  return true;
}

bool add_statement(std::string &t, const std::vector<Piece> &pieces, std::minstd_rand &random) {
  const std::size_t at = statement_place(t, pieces, random);
  const std::string statement = kStatements[pick(std::size(kStatements), random)];
  t.insert(at, at == t.size() ? "\n" + statement + "\n" : statement + "\n");
  return true;
}

bool change_case(std::string &t, const std::vector<Piece> &pieces, std::minstd_rand &random) {
  const std::vector<std::size_t> words = find(pieces, Piece::word);
  if (words.empty()) return false;
  const Piece &p = pieces[words[pick(words.size(), random)]];
  const bool upper = random() % 2 != 0;
  for (std::size_t i = p.begin; i < p.end; ++i)
    if (upper || i == p.begin)
      t[i] = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(t[i]))
                                     : std::tolower(static_cast<unsigned char>(t[i])));
  return true;
}

using Mutation = bool (*)(std::string &, const std::vector<Piece> &, std::minstd_rand &);

// The weights: numbers most often, as most of a record is its numbers.
constexpr Mutation kMutations[] = {change_number, change_number, change_number, change_number, copy_number,
                                   copy_statement, drop_statement, add_statement, add_statement, change_case};

// A file that reads, for inputs that are far from reading.
constexpr std::string_view kSkeleton =
    "nphotons 1000 seed 17 freq 100 seg_file \"head.bin\"\n"
    "start_time 0 gate_width 1e-10 ngates 5\n"
    "dx 1 nxvox 10 nyvox 10 nzvox 10\n"
    "tissue { mus 10 mua 0.01 g 0.9 n 1.37 }\n"
    "source { pos [1 2 0] dir [0 0 2] }\n"
    "detector { pos [5 5 0] rad 1 }\n";

// One structured mutation of t; false when none applied.
bool mutate_once(std::string &t, std::minstd_rand &random) {
  const std::vector<Piece> pieces = pieces_of(t);
  for (int tries = 0; tries < 4; ++tries)
    if (kMutations[pick(std::size(kMutations), random)](t, pieces, random)) return true;
  return false;
}

// The skeleton with some of the top-level statements of t after it.
std::string graft(const std::string &t, std::minstd_rand &random) {
  std::string grafted(kSkeleton);
  const std::vector<Piece> pieces = pieces_of(t);
  for (const std::size_t first : find(pieces, Piece::word, 0)) {
    if (random() % 2 != 0) continue;
    const std::size_t last = statement_end(pieces, first);
    const std::size_t end = last < pieces.size() ? pieces[last].begin : t.size();
    grafted.append(t, pieces[first].begin, end - pieces[first].begin).append("\n");
  }
  return grafted;
}

std::size_t put(const std::string &t, uint8_t *data) {
  std::memcpy(data, t.data(), t.size());
  return t.size();
}

}  // namespace

std::size_t mutate_config(uint8_t *data, std::size_t size, std::size_t max_size, std::minstd_rand &random,
                          Valid valid, unsigned seeking) {
  // One in four: the bytes alone, as libFuzzer mutates them (the dictionary's words too).
  if (random() % 4 == 0) return LLVMFuzzerMutate(data, size, max_size);
  const std::string parent(reinterpret_cast<const char *>(data), size);
  const auto fits = [&](const std::string &t) { return t.size() <= max_size; };
  // Most of the rest: whatever a structured mutation makes.
  if (valid == nullptr || random() % seeking != 0) {
    std::string t = parent;
    if (mutate_once(t, random) && fits(t)) return put(t, data);
    return LLVMFuzzerMutate(data, size, max_size);
  }
  // The others: a file that reads, near the parent where one is found.
  for (int tries = 0; tries < 3; ++tries) {
    std::string t = parent;
    if (mutate_once(t, random) && fits(t) && valid(t)) return put(t, data);
  }
  const std::string grafted = graft(parent, random);
  if (fits(grafted) && valid(grafted)) return put(grafted, data);
  std::string t(kSkeleton);
  mutate_once(t, random);
  if (fits(t) && valid(t)) return put(t, data);
  return fits(std::string(kSkeleton)) ? put(std::string(kSkeleton), data) : LLVMFuzzerMutate(data, size, max_size);
}

}  // namespace fuzz_mutator
