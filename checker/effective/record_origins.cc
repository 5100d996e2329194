/*
 * Follows one file's parse and notes at which offset each value was set. Property statements fill
 * an open block, and its closing brace copies that block into the tissue, source or detector list;
 * parameters and flags go straight into one table by keyword. clear() has to run before each file,
 * and on_parse_end() before the derivation overwrites the values it samples.
 */
#include "checker/effective/record_origins.h"

#include "checker/reading/reading.h"
#include "lang/grammar.h"
#include "lang/keywords.h"

namespace {

template <class Origin>
constexpr Origin nothing_given() {
  Origin o{};
  // Value initialisation leaves 0, which is a real offset (the first byte of the file), so each
  // field needs the marker.
  for (SourceOffset &p : o.property) p = kNoStatement;
  o.brace = kNoStatement;
  return o;
}
constexpr TissueOrigin kOpenTissue = nothing_given<TissueOrigin>();
constexpr ProbeOrigin kOpenProbe = nothing_given<ProbeOrigin>();

// One end is enough: NO_INDEX with 5 counts as given, NO_INDEX twice does not.
bool range_given(int32_t first, int32_t last) { return !(first == NO_INDEX && last == NO_INDEX); }

}  // namespace

void RecordOrigins::clear() {
  for (SourceOffset &s : settings_) s = kNoStatement;
  last_flag_ = 0;
  open_tissue_ = kOpenTissue;
  open_probe_ = kOpenProbe;
  tissues_.clear();
  sources_.clear();
  detectors_.clear();
  // A step of -1.0 fails the `> 0.0` test by which readers recognise a given voxel size.
  parsed_ = {{false, false, false}, {-1.0, -1.0, -1.0}};
}

void RecordOrigins::on_reduction(int number, SourceOffset first, SourceOffset last) {
  const int block = grammar::block_of(number);
  if (grammar::opens_block(number)) {
    if (block == grammar::tissue_block)
      open_tissue_ = kOpenTissue;
    else
      open_probe_ = kOpenProbe;
  } else if (grammar::closes_block(number)) {
    if (block == grammar::tissue_block) {
      // A closing brace that does not register ends the conversion, so
      // every one of a file that converts adds an entry; past the most a
      // file that converts can hold, none is kept.
      if (tissues_.size() < MAXTISSUE) {
        tissues_.push_back(open_tissue_);
        tissues_.back().brace = last;
      }
    } else {
      ProbeOrigin entry = open_probe_;
      entry.brace = last;
      // Sources and detectors share open_probe_, so only the closing production decides which list
      // receives the entry.
      std::vector<ProbeOrigin> &probes = block == grammar::detector_block ? detectors_ : sources_;
      if (probes.size() < MAXDET) probes.push_back(entry);
      // Registration hands the radius back as not given, as the parser does.
      open_probe_.of(RADIUS) = kNoStatement;
    }
  } else if (grammar::is_property(number)) {
    // A property repeated within a block overwrites the earlier offset, so the last statement is
    // the one kept.
    const int keyword = grammar::keyword_of(number);
    if (grammar::rule(number).lhs == grammar::tissue_prop)
      open_tissue_.of(keyword) = first;
    else
      open_probe_.of(keyword) = first;
  } else if (grammar::is_flag_setting(number) || grammar::is_parameter(number)) {
    Follower::Settings{settings_, &last_flag_}.note(number, first);
  }
}

void RecordOrigins::on_parse_end(const SimConfig &record) {
  parsed_.range_given[0] = range_given(record.x_first, record.x_last);
  parsed_.range_given[1] = range_given(record.y_first, record.y_last);
  parsed_.range_given[2] = range_given(record.z_first, record.z_last);
  parsed_.step[0] = record.xstep;
  parsed_.step[1] = record.ystep;
  parsed_.step[2] = record.zstep;
}
