#include "checker/effective/record_origins.h"

#include <iterator>

#include "lang/grammar.h"

namespace {

struct SettingOf {
  int token;  // the keyword that begins the statement, or names the flag
  Setting setting;
};

constexpr SettingOf kSettingOfToken[] = {
    {NPHOTONS, Setting::nphotons},     {SEED, Setting::seed},
    {SEGFILE, Setting::seg_file},      {FREQ, Setting::freq},
    {C0, Setting::c0},                 {START_TIME, Setting::start_time},
    {GATE_WIDTH, Setting::gate_width}, {NGATES, Setting::ngates},
    {IMG_X, Setting::x_range},         {IMG_Y, Setting::y_range},
    {IMG_Z, Setting::z_range},         {DX, Setting::xstep},
    {DY, Setting::ystep},              {DZ, Setting::zstep},
    {NXVOX, Setting::nxvox},           {NYVOX, Setting::nyvox},
    {NZVOX, Setting::nzvox},           {GEN_TWOPT, Setting::gen_twopt},
    {SOURCE_MOVE, Setting::source_move}, {DETECTOR_MOVE, Setting::detector_move},
    {EXITING_MOVE, Setting::exiting_move}, {EXACT_EXIT_TIME, Setting::exact_exit_time},
    {MATLAB_ORDER, Setting::matlab_order}, {MIRROR, Setting::mirror},
};

// The origin each property's keyword sets.
struct TissueProperty {
  int keyword;
  SourceOffset TissueOrigin::*origin;
};
constexpr TissueProperty kTissueProperty[] = {
    {MUS, &TissueOrigin::mus}, {MUA, &TissueOrigin::mua}, {G, &TissueOrigin::g}, {INDEX, &TissueOrigin::n}};
struct ProbeProperty {
  int keyword;
  SourceOffset ProbeOrigin::*origin;
};
constexpr ProbeProperty kProbeProperty[] = {
    {RADIUS, &ProbeOrigin::radius}, {NA, &ProbeOrigin::na}, {POS, &ProbeOrigin::pos}, {DIR, &ProbeOrigin::dir}};

constexpr TissueOrigin kOpenTissue = {kNoStatement, kNoStatement, kNoStatement, kNoStatement, kNoStatement};
constexpr ProbeOrigin kOpenProbe = {kNoStatement, kNoStatement, kNoStatement, kNoStatement, kNoStatement};

constexpr int setting_of(int token) {
  for (const SettingOf &s : kSettingOfToken)
    if (s.token == token) return static_cast<int>(s.setting);
  return -1;
}

// The setting the statement of each production assigns, or -1: looked up
// at every statement, so made at compile time.
struct SettingOfProduction {
  int of[grammar::kProductionCount + 1] = {};
  constexpr SettingOfProduction() {
    for (int p = 1; p <= grammar::kProductionCount; ++p)
      of[p] = grammar::is_flag_setting(p) || grammar::is_parameter(p) ? setting_of(grammar::keyword_of(p)) : -1;
  }
};
constexpr SettingOfProduction kSettingOf;

bool range_given(int32_t first, int32_t last) { return !(first == NO_INDEX && last == NO_INDEX); }

}  // namespace

void RecordOrigins::clear() {
  for (SourceOffset &s : settings_) s = kNoStatement;
  last_flag_ = -1;
  open_tissue_ = kOpenTissue;
  open_probe_ = kOpenProbe;
  tissues_.clear();
  sources_.clear();
  detectors_.clear();
  parsed_ = {{false, false, false}, {-1.0, -1.0, -1.0}};
}

void RecordOrigins::on_reduction(int number, SourceOffset first, SourceOffset last, const SimConfig &record) {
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
      std::vector<ProbeOrigin> &probes = block == grammar::detector_block ? detectors_ : sources_;
      if (probes.size() < MAXDET) probes.push_back(entry);
      // Registration hands the radius back as not given, as the parser does.
      open_probe_.radius = kNoStatement;
    }
  } else if (grammar::is_property(number)) {
    const int keyword = grammar::keyword_of(number);
    for (const TissueProperty &p : kTissueProperty)
      if (p.keyword == keyword) open_tissue_.*p.origin = first;
    for (const ProbeProperty &p : kProbeProperty)
      if (p.keyword == keyword) open_probe_.*p.origin = first;
  } else if (grammar::is_flag_setting(number)) {
    if (const int s = kSettingOf.of[number]; s >= 0) settings_[last_flag_ = s] = first;
  } else if (number == production::nested_set_flag) {
    // A second set_flag before a whole flag setting: the statement begins
    // at the outer one.
    if (last_flag_ >= 0) settings_[last_flag_] = first;
  } else if (grammar::is_parameter(number)) {
    if (const int s = kSettingOf.of[number]; s >= 0) settings_[s] = first;
  }
  // Taken at every reduction: the last ones of a parse follow its last
  // statement's effect, whichever side of the effect this is called on.
  parsed_.range_given[0] = range_given(record.x_first, record.x_last);
  parsed_.range_given[1] = range_given(record.y_first, record.y_last);
  parsed_.range_given[2] = range_given(record.z_first, record.z_last);
  parsed_.step[0] = record.xstep;
  parsed_.step[1] = record.ystep;
  parsed_.step[2] = record.zstep;
}
