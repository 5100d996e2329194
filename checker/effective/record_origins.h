// Where each value of the record came from: the statements that set the
// fields, and the blocks that registered tissue types, sources and
// detectors, collected from the parser's reductions while one file is read.
#pragma once

#include <cstdint>
#include <vector>

#include "lang/keywords.h"
#include "model/sim_config.h"

// A byte offset into the file as the scanner reads it; kNoStatement when no
// statement set the value (the default, or the value a block opens with).
using SourceOffset = long long;
inline constexpr SourceOffset kNoStatement = -1;

// Where each property of one block came from, by its keyword, and the
// closing brace that registered it.
template <language::Kind kind>
struct BlockOrigin {
  SourceOffset property[language::TokensOf<kind>::kCount];
  SourceOffset brace;

  // The property of `keyword`, which is one of this kind of block's.
  SourceOffset of(int keyword) const { return property[language::index_among<kind>(keyword)]; }
  SourceOffset &of(int keyword) { return property[language::index_among<kind>(keyword)]; }
};
using TissueOrigin = BlockOrigin<language::Kind::tissue_property>;
using ProbeOrigin = BlockOrigin<language::Kind::probe_property>;

// The values as the parse left them, before the derivation completes them:
// what tells a range or a voxel size given from one completed.
struct ParsedValues {
  bool range_given[3];    // x, y, z: not both ends at NO_INDEX
  double step[3];         // xstep, ystep, zstep
};

class RecordOrigins {
 public:
  RecordOrigins() { clear(); }

  // Forgets everything: every file starts from the defaults.
  void clear();

  // One reduction of the parse: the production's number and the offsets of
  // its first and last token.
  void on_reduction(int production, SourceOffset first, SourceOffset last);
  // Once the parse has ended: `record` is the record it filled, taken as
  // the parse leaves it, before the derivation.
  void on_parse_end(const SimConfig &record);
  // Where a reader that notes the parameters and flag settings itself
  // (most of a long file's reductions) writes the offset of each one's
  // first token, by keyword token less the first, and the flag set last:
  // what on_reduction() does for them.
  SourceOffset *settings_by_keyword() { return settings_; }
  int *last_flag() { return &last_flag_; }

  // The statement that set the value of a parameter's keyword or a flag.
  SourceOffset setting(int keyword) const { return settings_[keyword - language::kFirstKeywordToken]; }
  const std::vector<TissueOrigin> &tissues() const { return tissues_; }
  const std::vector<ProbeOrigin> &sources() const { return sources_; }
  const std::vector<ProbeOrigin> &detectors() const { return detectors_; }
  const ParsedValues &parsed() const { return parsed_; }

 private:
  SourceOffset settings_[language::kKeywordTokenCount];
  // The last flag set, for a setting written with a second set_flag before it.
  int last_flag_ = 0;
  // Shadows of the parser's block accumulators, reset and filled with them.
  TissueOrigin open_tissue_;
  ProbeOrigin open_probe_;
  std::vector<TissueOrigin> tissues_;
  std::vector<ProbeOrigin> sources_;
  std::vector<ProbeOrigin> detectors_;
  ParsedValues parsed_;
};
