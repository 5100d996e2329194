// Where each value of the record came from: the statements that set the
// fields, and the blocks that registered tissue types, sources and
// detectors, collected from the parser's reductions while one file is read.
#pragma once

#include <cstdint>
#include <vector>

#include "model/sim_config.h"

// A byte offset into the file as the scanner reads it; kNoStatement when no
// statement set the value (the default, or the value a block opens with).
using SourceOffset = long long;
inline constexpr SourceOffset kNoStatement = -1;

// The fields that a parameter statement or a flag setting assigns, in the
// order of the record. A range stands for its first and last index.
enum class Setting : uint8_t {
  nphotons,
  seed,
  c0,
  freq,
  xstep,
  ystep,
  zstep,
  nxvox,
  x_range,
  nyvox,
  y_range,
  nzvox,
  z_range,
  start_time,
  gate_width,
  ngates,
  seg_file,
  gen_twopt,
  source_move,
  exact_exit_time,
  mirror,
  matlab_order,
  detector_move,
  exiting_move,
};
inline constexpr int kSettingCount = static_cast<int>(Setting::exiting_move) + 1;

struct TissueOrigin {
  SourceOffset mus, mua, g, n;
  SourceOffset brace;  // the closing brace that registered it
};

struct ProbeOrigin {
  SourceOffset pos, dir, radius, na;
  SourceOffset brace;  // the closing brace that registered it
};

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
  // its first and last token. `record` is the record being filled; its
  // values are taken as the parse leaves them.
  void on_reduction(int production, SourceOffset first, SourceOffset last, const SimConfig &record);

  SourceOffset setting(Setting s) const { return settings_[static_cast<int>(s)]; }
  const std::vector<TissueOrigin> &tissues() const { return tissues_; }
  const std::vector<ProbeOrigin> &sources() const { return sources_; }
  const std::vector<ProbeOrigin> &detectors() const { return detectors_; }
  const ParsedValues &parsed() const { return parsed_; }

 private:
  SourceOffset settings_[kSettingCount];
  // The last flag set, for a setting written with a second set_flag before it.
  int last_flag_ = -1;
  // Shadows of the parser's block accumulators, reset and filled with them.
  TissueOrigin open_tissue_;
  ProbeOrigin open_probe_;
  std::vector<TissueOrigin> tissues_;
  std::vector<ProbeOrigin> sources_;
  std::vector<ProbeOrigin> detectors_;
  ParsedValues parsed_;
};
