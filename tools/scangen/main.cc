// scangen OUTPUT: writes the scanner's tables, derived from lang/scan_rules.cc
// and lang/char_classes.cc, to OUTPUT.
#include <cstdio>
#include <iostream>

#include "lang/char_classes.h"
#include "lang/scan_rules.h"
#include "tools/common/write_generated.h"
#include "tools/scangen/scangen.h"

namespace {

// Drives the scanner generator from the rule and class tables to the written output. Patterns are
// parsed in rule order and become an NFA, which is checked against the byte classes before it is
// turned into a DFA, since that step tries one byte per class. The minimised DFA supplies the
// state numbers for the checks, the layout and the emitted tables alike. One loop fills the
// vectors kept per rule, so an index means the same rule in each. A TableError from any step ends
// the run with status 1 before the output is touched.
const char *action_name(ScanAction a) {
  switch (a) {
    case ACT_NONE: return "ACT_NONE";
    case ACT_TOKEN: return "ACT_TOKEN";
    case ACT_OPEN_QUOTE: return "ACT_OPEN_QUOTE";
    case ACT_QUOTED_BODY: return "ACT_QUOTED_BODY";
    case ACT_CLOSE_QUOTE: return "ACT_CLOSE_QUOTE";
    case ACT_INTEGER: return "ACT_INTEGER";
    case ACT_REAL: return "ACT_REAL";
    case ACT_WORD: return "ACT_WORD";
    case ACT_SKIP: return "ACT_SKIP";
    case ACT_NEWLINE: return "ACT_NEWLINE";
    case ACT_UNRECOGNIZED: return "ACT_UNRECOGNIZED";
  }
  return "ACT_NONE";
}

// The scanner matches IN_QUOTE with INITIAL's automaton and decides the
// quoted body from the line's last quote; that holds only while IN_QUOTE
// has exactly INITIAL's rules and this one more.
int quoted_body_rule() {
  int found = 0;
  for (int i = 0; i < kScanRuleCount; ++i) {
    const ScanRule &r = kScanRules[i];
    bool initial = r.states & kInInitial, quote = r.states & kInQuote;
    // Rules active in both states, or in neither, do not tell the two apart.
    if (initial == quote) continue;
    // A rule active in just one of the two has to be the first such rule, belong to IN_QUOTE, and
    // have exactly this action and pattern.
    if (found || !quote || r.action != ACT_QUOTED_BODY || std::string(r.pattern) != R"([^\n]*\")")
      throw scangen::TableError("IN_QUOTE must have INITIAL's rules and one quoted body [^\\n]*\\\"");
    found = r.number;
  }
  if (!found) throw scangen::TableError("no quoted body rule");
  return found;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::cerr << "usage: scangen OUTPUT\n";
    return 2;
  }
  try {
    // The named sets are complete before the first pattern is parsed, because a pattern can refer
    // to them as {name}.
    std::vector<scangen::NamedSet> sets;
    for (int i = 0; i < kScanSetCount; ++i) sets.push_back({kScanSets[i].name, kScanSets[i].members});

    std::vector<scangen::RuleInput> rules;
    std::vector<scangen::Pattern> patterns;
    std::vector<scangen::RuleOutput> outputs;
    std::vector<scangen::Dropped> dropped;
    for (int i = 0; i < kScanRuleCount; ++i) {
      const ScanRule &r = kScanRules[i];
      // Numbers run from 1 without gaps. The automaton uses 0 for a state that accepts nothing, so
      // 0 cannot be a rule.
      if (r.number != i + 1) throw scangen::TableError("rule " + std::to_string(r.number) + " out of order");
      rules.push_back({r.number, r.states});
      // The pattern parser knows only the text and the position, so the rule number is put in
      // front here.
      try {
        patterns.push_back(scangen::parse_pattern(r.pattern, r.letters == CASE_EITHER, sets));
      } catch (const scangen::TableError &e) {
        throw scangen::TableError("rule " + std::to_string(r.number) + ": " + e.what());
      }
      // The quoted body gives back its closing quote, which END_QUOTE reads.
      int give_back = patterns.back().trail_length + (r.action == ACT_QUOTED_BODY ? 1 : 0);
      // The scanner drops text and counts lines before it looks at the give-back.
      if (give_back != 0 && (r.action == ACT_SKIP || r.action == ACT_NEWLINE))
        throw scangen::TableError("rule " + std::to_string(r.number) + ": dropped text cannot give back");
      // For a quoted body without trailing context the give-back is 0 + 1 = 1, the closing quote.
      outputs.push_back({r.number, give_back, action_name(r.action), r.token});
      dropped.push_back(r.action == ACT_SKIP      ? scangen::Dropped::text
                        : r.action == ACT_NEWLINE ? scangen::Dropped::line
                                                  : scangen::Dropped::no);
    }

    std::vector<scangen::ClassInput> class_table;
    for (int i = 0; i < kCharClassCount; ++i) {
      const CharClass &c = kCharClasses[i];
      // A null members pointer marks the class of the remaining bytes, whose members build_classes
      // does not parse.
      class_table.push_back({c.number, c.members == nullptr, c.members ? c.members : ""});
    }

    scangen::Nfa nfa = scangen::build_nfa(rules, patterns, kScanStartStateCount);
    scangen::Classes classes = scangen::build_classes(class_table, kDataNulClass);
    scangen::check_classes(nfa, classes);
    scangen::Dfa dfa = scangen::minimise_dfa(scangen::build_dfa(nfa, classes));
    // IN_QUOTE is matched with INITIAL's entry (see quoted_body_rule).
    std::vector<int> matched_from;
    for (int st = 0; st < kScanStartStateCount; ++st)
      if (st != SCAN_IN_QUOTE) matched_from.push_back(st);
    // Throws unless each class from 1 up matches something from these start states and each state
    // reached accepts. A match can then stop at any byte after the first without returning to an
    // earlier end.
    scangen::check_backing_up(dfa, matched_from);
    scangen::Layout layout = scangen::lay_out(dfa, classes);
    // Marks the states from which a double quote can still be read, at once or later in the match.
    std::vector<bool> reads_quote = scangen::states_reading(dfa, classes.of['"']);
    scangen::SeparatorTable separators = scangen::find_separators(dfa, classes, dropped, matched_from);
    std::string text =
        scangen::emit_tables(dfa, classes, layout, outputs, quoted_body_rule(), reads_quote, separators);

    // TableError does not cover a failed write, so that is reported separately through errno.
    if (!generators::write_generated(argv[1], text)) {
      std::perror(argv[1]);
      return 1;
    }
  } catch (const scangen::TableError &e) {
    std::cerr << "scangen: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
