// What a file says twice: a statement given again with another value (the
// last counts, and the earlier is lost without a word), and a tissue, source
// or detector block the same as an earlier one.  Fed by the parser's
// reductions, with the record as each effect leaves it.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "checker/diagnostics/collector.h"
#include "checker/reading/repeat_fields.h"
#include "lang/grammar.h"
#include "lang/reporting.h"
#include "model/sim_config.h"


class Repeats {
 public:
  explicit Repeats(Collector &out) : out_(&out) {}

  // After a parameter statement or a flag setting, or a block's `{` or `}`.
  void statement(int production, TextSpan span, const SimConfig &record) {
    // The rare paths are left by a jump, so that this one saves no registers.
    if (repeats::kFields.of[production].kind == repeats::Field::name) [[unlikely]]
      return named(production, span, record);
    valued(production, span, record);
  }
  // The same for a statement whose value, if it has one, is a word of the
  // record: every one but the segmentation file's.
  void valued(int production, TextSpan span, const SimConfig &record) {
    if (!same_or_first(production, span, record)) [[unlikely]]
      given_again(production, span, word(repeats::kFields.of[production], record));
  }
  // Keeps the statement's value, unless it is another than the one given
  // before: false then, and nothing kept, for valued() to report. Apart, so
  // that a caller's path where it holds makes no call.
  bool same_or_first(int production, TextSpan span, const SimConfig &record) {
    const repeats::Field &f = repeats::kFields.of[production];
    if (f.kind == repeats::Field::none) return true;
    const std::uint64_t now = word(f, record);
    Value &last = last_[static_cast<std::size_t>(production)];
    if (last.given && now != last.word) [[unlikely]]
      return false;
    // Member by member, as statement_places.h notes its spans.
    last.given = true;
    last.at.begin = span.begin;
    std::atomic_signal_fence(std::memory_order_relaxed);
    last.at.end = span.end;
    last.word = now;
    return true;
  }
  void block(int production, TextSpan span, const SimConfig &record);

  // Each span held of the statements given and the block being read, for
  // their places to be noted while the text is at hand; the openings of
  // the blocks registered.
  template <class Visit>
  void spans(Visit visit) const {
    for (const Value &v : last_)
      if (v.given && v.at.begin >= 0) visit(v.at);
    if (open_.begin >= 0) visit(open_);
  }
  template <class Visit>
  void blocks(Visit visit) const {
    for (const std::vector<TextSpan> *list : {&tissues_, &sources_, &detectors_})
      for (const TextSpan &s : *list) visit(s);
  }

 private:
  struct Value {
    bool given = false;
    TextSpan at{-1, -1};
    std::uint64_t word = 0;  // its bytes in the record
  };
  // The bytes of a statement's value in the record, the low ones of the
  // word; a range's first index in the low half. Read in the pieces the
  // effect wrote, just before: a load wider than the store it reads waits
  // for the store to reach the cache, where one of its size takes the
  // bytes from the store itself.
  template <class Piece>
  static std::uint64_t piece(const char *at) {
    Piece p;
    std::memcpy(&p, at, sizeof p);
    return p;
  }
  static std::uint64_t word(const repeats::Field &f, const SimConfig &record) {
    const char *at = reinterpret_cast<const char *>(&record) + f.offset;
    switch (f.kind) {
      case repeats::Field::flag: return piece<std::uint8_t>(at);
      case repeats::Field::integer: return piece<std::uint32_t>(at);
      case repeats::Field::range: return piece<std::uint32_t>(at) | piece<std::uint32_t>(at + sizeof(int32_t)) << 32;
      default: return piece<std::uint64_t>(at);
    }
  }
  // A statement given before with another value, which is now the last.
  void given_again(int production, TextSpan span, std::uint64_t now);
  // The segmentation file's statement, whose name is compared whole.
  void named(int production, TextSpan span, const SimConfig &record);
  void report_repeat(int production, TextSpan span, const std::string &before, const std::string &after,
                     TextSpan earlier);
  void registered(int block, int index, const SimConfig &record);

  Collector *out_;
  std::array<Value, grammar::kProductionCount + 1> last_{};  // by production
  std::string last_name_;            // the segmentation file's name, whole
  TextSpan open_{-1, -1};            // the keyword and `{` of the block being read
  bool closed_ = false;              // and its `}` read: another registers it again
  std::vector<TextSpan> tissues_, sources_, detectors_;  // the openings of those registered
};
