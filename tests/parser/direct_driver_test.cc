// The direct-coded drivers against the table-driven one: the one without
// positions against the table-driven driver under the same policy with
// positions, and the one with positions, which goes on after syntax errors,
// against the table-driven driver under the same policy.  On valid token
// streams derived from the grammar and on seeded random mutations of them,
// the same reads, the same effects between them, the same reports and the
// same result; with positions also the same reductions with their spans, and
// at each report the reduction under way, the token at fault and the tokens
// expected.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "lang/accumulators.h"
#include "lang/grammar.h"
#include "lang/lexmod.h"
#include "lang/parse_stack.h"
#include "lang/reporting.h"
#include "model/sim_config.h"
#include "tests/parser/token_feed.h"
#include "tests/support/record.h"

namespace {

using Tokens = std::vector<FedToken>;

// What a run shows, in order: each read with the record and the block
// accumulators as they stand before it, each notice and report, the result.
std::vector<std::string> shown;
bool stop_at_incomplete_tissue = false;
SimConfig config;

// FNV-1a, enough to tell two states of the record apart.
uint64_t hash_of(const void *p, size_t n, uint64_t h) {
  for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const unsigned char *>(p)[i]) * 1099511628211u;
  return h;
}

// The record's scalars, its name and its flags, and the slots filled.
uint64_t record_digest() {
  const SimConfig &c = config;
  uint64_t h = hash_of(&c, offsetof(SimConfig, seg_file), 14695981039346656037u);
  h = hash_of(c.seg_file, strnlen(c.seg_file, SEG_FILE_SIZE), h);
  const int counts[] = {c.ntissue, c.ndet, c.nsrc};
  h = hash_of(counts, sizeof counts, h);
  for (const double *slots : {c.mus, c.mua, c.g, c.n}) h = hash_of(slots, sizeof(double) * (c.ntissue + 1u), h);
  for (const Vec3 *v : {c.det_pos, c.det_dir}) h = hash_of(v, sizeof(Vec3) * c.ndet, h);
  for (const double *d : {c.det_radius, c.det_na}) h = hash_of(d, sizeof(double) * c.ndet, h);
  for (const Vec3 *v : {c.src_pos, c.src_dir}) h = hash_of(v, sizeof(Vec3) * c.nsrc, h);
  for (const double *d : {c.src_radius, c.src_na}) h = hash_of(d, sizeof(double) * c.nsrc, h);
  h = hash_of(&c.gen_twopt, sizeof c - offsetof(SimConfig, gen_twopt), h);
  h = hash_of(&cur_tissue, sizeof cur_tissue, h);
  return hash_of(&cur_probe, sizeof cur_probe, h);
}

void note_read(int read_so_far) {
  shown.push_back("read " + std::to_string(read_so_far) + " " + std::to_string(record_digest()));
}
bool note_report(ReadProblem problem, const char *message) {
  shown.push_back("report " + std::to_string(static_cast<int>(problem)) + " " + message);
  return problem != ReadProblem::incomplete_tissue || !stop_at_incomplete_tissue;
}
void note_notice(const char *text) { shown.push_back(std::string("notice ") + text); }
TextSpan no_span() { return {0, 0}; }

const ReadPolicy kDirect = {note_report, note_notice, nullptr, nullptr, false};
const ReadPolicy kByTables = {note_report, note_notice, no_span, nullptr, false};

std::string span_text(TextSpan span) { return std::to_string(span.begin) + "-" + std::to_string(span.end); }

// Under a policy that reads on: each report with what a reader of it asks
// the driver, each reduction with its span.
bool note_report_reading_on(ReadProblem problem, const char *message) {
  note_report(problem, message);
  const Reducing r = current_reduction();
  std::string noted = "at " + std::to_string(r.production) + " " + span_text(r.span);
  if (problem == ReadProblem::syntax_error) {
    int codes[64];
    const int n = expected_tokens(codes, 64);
    noted += " fault " + std::to_string(error_token()) + " expected";
    for (int i = 0; i < n; ++i) noted += " " + std::to_string(codes[i]);
  }
  shown.push_back(noted);
  return problem != ReadProblem::incomplete_tissue || !stop_at_incomplete_tissue;
}
// A token's span: where it stands in the feed.
TextSpan feed_span() { return {10LL * tokens_read(), 10LL * tokens_read() + 1}; }
void note_reduced(int production, TextSpan span) {
  shown.push_back("reduced " + std::to_string(production) + " " + span_text(span));
}
const ReadPolicy kReadingOn = {note_report_reading_on, note_notice, feed_span, note_reduced, true};

// By yyparse, or by the driver given.
std::vector<std::string> run(const ReadPolicy &policy, const Tokens &tokens,
                             int (*parse)(const ReadPolicy &) = nullptr) {
  shown.clear();
  fresh_record(config);
  std::memset(&cur_tissue, 0, sizeof cur_tissue);
  std::memset(&cur_probe, 0, sizeof cur_probe);
  linenumber = 1;
  read_policy = &policy;
  feed(tokens, note_read);
  const int result = parse != nullptr ? parse(policy) : yyparse();
  read_policy = &kConverterPolicy;
  note_read(tokens_read());
  shown.push_back("result " + std::to_string(result));
  return shown;
}

// Token streams from the grammar: each nonterminal expanded by a production
// chosen at random, the left-recursive ones (lists) less often the deeper
// the derivation, with values that the effects take and that they refuse.
class Streams {
 public:
  explicit Streams(unsigned seed) : random_(seed) {}

  Tokens derive() {
    tokens_.clear();
    line_ = 1;
    expand(grammar::config, 0);
    return tokens_;
  }

  // A token no state acts on between two tokens of a line, and the second
  // again before it: the parse goes on at the state the error left, where
  // the second is taken.
  Tokens interrupt(Tokens t) {
    if (t.size() < 2) return t;
    const size_t at = 1 + static_cast<size_t>(pick(static_cast<int>(t.size()) - 1));
    FedToken again = t[at];
    again.line = t[at - 1].line;
    FedToken stray{300, "?"};
    stray.line = again.line;
    t.insert(t.begin() + static_cast<long>(at), {stray, again});
    return t;
  }

  // Deletes, inserts or replaces a few tokens, the inserted ones of any
  // code: the language's, one no state acts on, a negative one.
  Tokens mutate(Tokens t) {
    const int changes = 1 + pick(3);
    for (int i = 0; i < changes; ++i) {
      const size_t at = t.empty() ? 0 : static_cast<size_t>(pick(static_cast<int>(t.size())));
      switch (pick(3)) {
        case 0:
          if (!t.empty()) t.erase(t.begin() + static_cast<long>(at));
          break;
        case 1: t.insert(t.begin() + static_cast<long>(at), any_token()); break;
        default:
          if (!t.empty()) t[at] = any_token();
          break;
      }
    }
    return t;
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  void expand(int symbol, int depth) {
    if (symbol < grammar::ERROR) return emit(symbol);
    std::vector<const grammar::Production *> choices;
    for (const grammar::Production &p : grammar::kProductions) {
      if (p.lhs != symbol || std::count(std::begin(p.rhs), std::end(p.rhs), grammar::ERROR) != 0) continue;
      // A list grows with a chance that falls with depth.
      if (p.rhs[0] == symbol && pick(depth + 2) > 1) continue;
      choices.push_back(&p);
    }
    const grammar::Production &chosen = *choices[static_cast<size_t>(pick(static_cast<int>(choices.size())))];
    for (int s : chosen.rhs) {
      if (s == grammar::END_OF_INPUT) break;
      expand(s, depth + 1);
    }
  }

  void emit(int code) {
    if (pick(4) == 0) ++line_;
    tokens_.push_back(value_token(code));
    tokens_.back().line = line_;
  }

  FedToken value_token(int code) {
    static const int kIntegers[] = {0, 1, 1, 5, -17, 1000000, 2147483647};
    static const double kReals[] = {0.5, 1.37, -3.0, 0.0, 1e10, -1e300};
    switch (code) {
      case INTEGER: return integer(kIntegers[pick(7)]);
      case FLOAT: {
        const double v = kReals[pick(6)];
        return real(v, std::to_string(v));
      }
      case STRING: return str(pick(8) == 0 ? std::string(SEG_FILE_SIZE, 's') : "head.bin");
      default: return tok(code);
    }
  }

  FedToken any_token() {
    FedToken t = FedToken{-1, ""};
    switch (pick(12)) {
      case 0: t = FedToken{300, "?"}; break;  // a code no state acts on
      case 1: t = FedToken{-1, ""}; break;    // any negative code ends the input
      case 2: t = tok(0); break;
      default: {
        int code = grammar::ERROR;
        while (code == grammar::ERROR) code = grammar::kTerminals[pick(std::size(grammar::kTerminals))].code;
        t = value_token(code);
      }
    }
    t.line = line_ + pick(2);
    return t;
  }

  std::mt19937 random_;
  Tokens tokens_;
  int line_ = 1;
};

TEST(DirectDriver, SameAsTheTablesOnValidAndMutatedStreams) {
  Streams streams(20261225);
  constexpr int kStreams = 4000;
  for (int i = 0; i < kStreams; ++i) {
    const Tokens valid = streams.derive();
    for (const Tokens &tokens : {valid, streams.mutate(valid)}) {
      stop_at_incomplete_tissue = i % 3 == 0;
      const std::vector<std::string> direct = run(kDirect, tokens);
      const std::vector<std::string> by_tables = run(kByTables, tokens);
      ASSERT_EQ(direct, by_tables) << "stream " << i << " of " << tokens.size() << " tokens";
    }
  }
}

TEST(DirectDriver, WithPositionsSameAsTheTablesOnValidAndMutatedStreams) {
  Streams streams(20261226);
  constexpr int kStreams = 4000;
  for (int i = 0; i < kStreams; ++i) {
    const Tokens valid = streams.derive();
    for (const Tokens &tokens :
         {valid, streams.mutate(valid), streams.mutate(streams.mutate(valid)), streams.interrupt(valid)}) {
      stop_at_incomplete_tissue = i % 3 == 0;
      const std::vector<std::string> direct = run(kReadingOn, tokens);
      const std::vector<std::string> by_tables = run(kReadingOn, tokens, parse_by_tables);
      ASSERT_EQ(direct, by_tables) << "stream " << i << " of " << tokens.size() << " tokens";
    }
  }
}

}  // namespace
