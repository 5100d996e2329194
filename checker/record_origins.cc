#include "checker/record_origins.h"

namespace {

struct SettingOf {
  int production;
  Setting setting;
};

// The parameter statements and flag settings of the grammar, by production.
constexpr SettingOf kSettingOfProduction[] = {
    {9, Setting::nphotons},         {10, Setting::seed},          {11, Setting::seg_file},
    {12, Setting::freq},            {13, Setting::c0},            {14, Setting::start_time},
    {15, Setting::gate_width},      {16, Setting::ngates},        {17, Setting::x_range},
    {18, Setting::y_range},         {19, Setting::z_range},       {20, Setting::xstep},
    {21, Setting::ystep},           {22, Setting::zstep},         {23, Setting::nxvox},
    {24, Setting::nyvox},           {25, Setting::nzvox},         {27, Setting::gen_twopt},
    {28, Setting::source_move},     {29, Setting::detector_move}, {30, Setting::exiting_move},
    {31, Setting::exact_exit_time}, {32, Setting::matlab_order},  {33, Setting::mirror},
};

constexpr int kDoubledSetFlag = 26;  // set_flag before a whole flag setting
constexpr int kFirstFlag = 27, kLastFlag = 33;
constexpr int kTissueOpen = 34, kTissueClose = 36;
constexpr int kDetectorOpen = 37, kDetectorClose = 39;
constexpr int kSourceOpen = 40, kSourceClose = 42;
constexpr int kMus = 43, kMua = 44, kG = 45, kIndex = 46;
constexpr int kRadius = 47, kNa = 48, kPos = 49, kDir = 50;

constexpr TissueOrigin kOpenTissue = {kNoStatement, kNoStatement, kNoStatement, kNoStatement, kNoStatement};
constexpr ProbeOrigin kOpenProbe = {kNoStatement, kNoStatement, kNoStatement, kNoStatement, kNoStatement};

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

void RecordOrigins::on_reduction(int production, SourceOffset first, SourceOffset last, const SimConfig &record) {
  for (const SettingOf &s : kSettingOfProduction) {
    if (s.production != production) continue;
    settings_[static_cast<int>(s.setting)] = first;
    if (production >= kFirstFlag && production <= kLastFlag) last_flag_ = static_cast<int>(s.setting);
  }
  switch (production) {
    case kDoubledSetFlag:  // the statement begins at the outer set_flag
      if (last_flag_ >= 0) settings_[last_flag_] = first;
      break;
    case kTissueOpen: open_tissue_ = kOpenTissue; break;
    case kMus: open_tissue_.mus = first; break;
    case kMua: open_tissue_.mua = first; break;
    case kG: open_tissue_.g = first; break;
    case kIndex: open_tissue_.n = first; break;
    // A closing brace that does not register ends the conversion, so every
    // one of a file that converts adds an entry.
    case kTissueClose:
      tissues_.push_back(open_tissue_);
      tissues_.back().brace = last;
      break;
    case kDetectorOpen: case kSourceOpen: open_probe_ = kOpenProbe; break;
    case kRadius: open_probe_.radius = first; break;
    case kNa: open_probe_.na = first; break;
    case kPos: open_probe_.pos = first; break;
    case kDir: open_probe_.dir = first; break;
    case kDetectorClose: case kSourceClose: {
      ProbeOrigin entry = open_probe_;
      entry.brace = last;
      (production == kDetectorClose ? detectors_ : sources_).push_back(entry);
      // Registration hands the radius back as not given, as the parser does.
      open_probe_.radius = kNoStatement;
      break;
    }
    default: break;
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
