// scangen: derives the scanner's automaton from the rule and class tables.
//
// Phases, each a function, in the order the generator runs them:
//   parse_pattern     pattern text -> regular expression tree
//   build_nfa         rules -> one NFA with an entry per start state
//   build_classes     class table -> byte-to-class map; check_classes proves
//                     the rules never tell two bytes of one class apart
//   build_dfa         subset construction from every start state's entry
//   minimise_dfa      merges states no input can tell apart
//   check_backing_up  proves the matcher never has to back up
//   lay_out           numbers the states for the matcher's tight loop
//   find_separators   the bytes the scanner may drop before a match
//   emit_tables       writes the C++ header the scanner includes
#pragma once

#include <array>
#include <bitset>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace scangen {

using ByteSet = std::bitset<256>;

// A malformed table; the message names the rule or class.
struct TableError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct NamedSet {
  std::string name;
  std::string members;  // the inside of a [...] set
};

struct RuleInput {
  int number;
  unsigned states;  // bit i: active in start state i
};

struct ClassInput {
  int number;
  bool rest;            // every byte no other class lists
  std::string members;  // the inside of a [...] set, when not rest
};

struct Regex {
  enum Kind { kSet, kConcat, kAlt, kStar, kPlus, kOpt };
  Kind kind;
  ByteSet set;  // kSet
  std::unique_ptr<Regex> left, right;
};

struct Pattern {
  std::unique_ptr<Regex> regex;  // head and trailing context together
  int trail_length = 0;          // bytes given back after the match
};

// --- parse ---------------------------------------------------------------
ByteSet parse_set_members(std::string_view members);
Pattern parse_pattern(std::string_view text, bool either_case, const std::vector<NamedSet> &sets);

// --- NFA -----------------------------------------------------------------
struct Nfa {
  struct State {
    ByteSet on;       // bytes leading to `to`
    int to = -1;
    std::vector<int> eps;
    int accept = 0;   // rule number, 0 for none
  };
  std::vector<State> states;
  std::vector<int> entries;  // per start state
};
Nfa build_nfa(const std::vector<RuleInput> &rules, const std::vector<Pattern> &patterns,
              int start_state_count);

// --- classes -------------------------------------------------------------
// Class 0 is the end-of-buffer mark: no rule reads it, and a NUL inside the
// data is read as data_nul_class.
struct Classes {
  std::array<int, 256> of{};
  std::vector<ByteSet> members;
  int data_nul_class = 1;
  int count() const { return static_cast<int>(members.size()); }
  // Stands for the whole class: the rules read all its bytes alike.
  int first_byte(int k) const {
    int b = 0;
    while (!members[k][b]) ++b;
    return b;
  }
};
Classes build_classes(const std::vector<ClassInput> &table, int data_nul_class);
void check_classes(const Nfa &nfa, const Classes &classes);

// --- DFA -----------------------------------------------------------------
struct Dfa {
  struct State {
    std::vector<int> next;  // per class; -1 is the jam state; class 0 unused
    int accept = 0;         // lowest rule number accepted, 0 for none
  };
  std::vector<State> states;
  std::vector<int> entries;  // per start state
  int class_count = 0;
};
Dfa build_dfa(const Nfa &nfa, const Classes &classes);
Dfa minimise_dfa(const Dfa &dfa);

// The rule and length an automaton picks at the start of text (longest
// match, lowest rule on a tie); rule 0 when nothing matches.
struct Match {
  int rule = 0;
  int length = 0;
};
Match longest_match(const Dfa &dfa, const Classes &classes, int start_state, std::string_view text);

// For each state, whether some path from it still reads a byte of class k.
std::vector<bool> states_reading(const Dfa &dfa, int k);

// Throws unless matching from the entries of these start states never backs
// up: every class but the end mark leaves the entry, and every state so
// reached accepts.  A match then ends in the state read last, so the
// matcher keeps no last accepting pair.
void check_backing_up(const Dfa &dfa, const std::vector<int> &start_states);

// --- layout --------------------------------------------------------------
// States in the order the matcher relies on: live accepting, live not
// accepting, skip (a self-loop on everything but one byte, which ends the
// match), terminal
// (accepting, nothing extends it), then the jam state.
struct Layout {
  std::vector<int> order;      // dfa state of each position
  std::vector<int> position;   // position of each dfa state, jam for a dead one
  // Bounds of the kinds, in positions, not rows.
  int live_end = 0;
  int skip_end = 0;
  int jam = 0;
  std::vector<unsigned char> skip_byte;  // per skip state
};
Layout lay_out(const Dfa &dfa, const Classes &classes);

// --- separators ----------------------------------------------------------
// What a rule's action does with its match.
enum class Dropped { no, text, line };
// By byte: 0, or kSeparator for a byte the scanner may drop before a match,
// kNewlineSeparator for one that also counts a line (each value shifted
// right by one is the lines it counts).
inline constexpr unsigned char kSeparator = 1;
inline constexpr unsigned char kNewlineSeparator = 2;
using SeparatorTable = std::array<unsigned char, 256>;
// by_rule: indexed by rule number - 1.  start_states: those the scanner
// matches with the automaton.
SeparatorTable find_separators(const Dfa &dfa, const Classes &classes, const std::vector<Dropped> &by_rule,
                               const std::vector<int> &start_states);

// --- output --------------------------------------------------------------
struct RuleOutput {
  int number;
  int give_back;  // bytes of the match returned to the input
  std::string action;  // the enumerator's name
  int token;
};
// reads_quote: states_reading for the double quote's class.
std::string emit_tables(const Dfa &dfa, const Classes &classes, const Layout &layout,
                        const std::vector<RuleOutput> &rules, int quoted_body_rule,
                        const std::vector<bool> &reads_quote, const SeparatorTable &separators);

}  // namespace scangen
