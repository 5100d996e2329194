/*
 * Collects the origins of each file's settings and blocks while the file is read, then turns the
 * record and those origins into JSON output. next_file clears the state and hands this object out
 * as the follower; reduced and parse_ended fill origins_, and file_read writes the document.
 * file_read must come before the following next_file, which drops the origins, and finish after
 * the last file, as it closes the array.
 */
#include "checker/effective/effective_run.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <utility>

#include "checker/effective/effective_record.h"
#include "lang/grammar.h"
#include "lang/keywords.h"

namespace {

// Each offset of a block's origins: its properties' and its `}`.
template <class Origin, class Give>
void block_offsets(const Origin &o, const Give &give) {
  for (const SourceOffset at : o.property) give(at);
  give(o.brace);
}

}  // namespace

EffectiveRun::EffectiveRun(const SimConfig &record, bool several, std::FILE *out)
    : record_(record), several_(several), out_(out) {
  settings = {origins_.settings_by_keyword(), origins_.last_flag()};
  std::fill(std::begin(open_properties_), std::end(open_properties_), kNoStatement);
}

Follower *EffectiveRun::next_file() {
  origins_.clear();
  std::fill(std::begin(open_properties_), std::end(open_properties_), kNoStatement);
  tissues_given_ = sources_given_ = detectors_given_ = 0;
  return this;
}

void EffectiveRun::reduced(int production, TextSpan span) {
  origins_.on_reduction(production, span.begin, span.end - 1);
  if (grammar::opens_block(production)) {
    std::fill(std::begin(open_properties_), std::end(open_properties_), kNoStatement);
  } else if (grammar::is_property(production)) {
    // Slots count from the first keyword token, and the bounds check keeps the index inside the
    // array. A property given twice in a block leaves the later offset.
    const int slot = grammar::keyword_of(production) - language::kFirstKeywordToken;
    if (slot >= 0 && slot < kKeywords) open_properties_[slot] = span.begin;
  }
}

void EffectiveRun::parse_ended(const SimConfig &record) { origins_.on_parse_end(record); }

void EffectiveRun::offsets(bool registered, const std::function<void(long long)> &note) {
  const auto given = [&](SourceOffset at) {
    if (at != kNoStatement) note(at);
  };
  if (!registered) {
    for (int k = language::kFirstKeywordToken; k <= language::kLastKeywordToken; ++k) given(origins_.setting(k));
    for (const long long at : open_properties_) given(at);
    return;
  }
  // The counters stay where the last call stopped, so each registered block is given once per
  // file, until next_file sets them back to 0.
  for (; tissues_given_ < origins_.tissues().size(); ++tissues_given_) block_offsets(origins_.tissues()[tissues_given_], given);
  for (; sources_given_ < origins_.sources().size(); ++sources_given_) block_offsets(origins_.sources()[sources_given_], given);
  for (; detectors_given_ < origins_.detectors().size(); ++detectors_given_)
    block_offsets(origins_.detectors()[detectors_given_], given);
}

// Walks all the blocks at every call and moves no counter; kNoStatement is passed on too, unlike
// in offsets.
void EffectiveRun::kept_offsets(const std::function<void(long long)> &keep) const {
  for (int k = language::kFirstKeywordToken; k <= language::kLastKeywordToken; ++k) keep(origins_.setting(k));
  for (const long long at : open_properties_) keep(at);
  for (const TissueOrigin &t : origins_.tissues()) block_offsets(t, keep);
  for (const std::vector<ProbeOrigin> *probes : {&origins_.sources(), &origins_.detectors()})
    for (const ProbeOrigin &p : *probes) block_offsets(p, keep);
}

void EffectiveRun::put(const std::string &bytes) {
  if (out_ != nullptr) {
    // Once a write failed the stream keeps no reason: it is taken here.
    if (std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size() && write_error_ == 0) write_error_ = errno;
  } else
    kept_ += bytes;
}

void EffectiveRun::file_read(const CheckedFile &file) {
  // A file that does not convert adds no document and no count, so the array's separators stay
  // right.
  if (!file.converts) return;
  const SourceText &text = file.text;
  document_.clear();
  write_effective_record(document_, record_, origins_, file.name, [&text](SourceOffset at) {
    const SourceText::Place p = text.place(at);
    return LineColumn{p.line, p.column};
  });
  if (!several_) {
    document_ += '\n';
    put(document_);
    ++documents_;
    return;
  }
  // In the array each document lies a level deeper: two more blanks at the
  // start of each of its lines (a raw newline is never inside a string).
  std::string item = documents_ == 0 ? "[\n  " : ",\n  ";
  item.reserve(document_.size() + document_.size() / 16 + 8);
  for (std::size_t from = 0;;) {
    const std::size_t newline = document_.find('\n', from);
    if (newline == std::string::npos) {
      item.append(document_, from);
      break;
    }
    // Copies through the newline, then adds the two blanks that start the next line: a line
    // indented by 2 comes out indented by 4.
    item.append(document_, from, newline + 1 - from).append("  ");
    from = newline + 1;
  }
  put(item);
  ++documents_;
}

void EffectiveRun::finish() {
  if (finished_ || !several_) return;
  finished_ = true;
  // The opening bracket is put with the first document, so an array without documents is written
  // whole here.
  put(documents_ == 0 ? "[]\n" : "\n]\n");
}
