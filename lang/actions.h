// The effect of each production, run by the drivers as they reduce.  Defined
// here, one function per production, so that the direct-coded driver holds
// each in line where it reduces by it and its state stays in registers.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

#include "lang/accumulators.h"
#include "lang/grammar.h"
#include "lang/lexmod.h"
#include "lang/reporting.h"
#include "model/registration.h"
#include "model/sim_config.h"

enum class Effect { proceed, abort_parse };

namespace effects {

constexpr Vec3 kNoDirection = {0.0, 0.0, 0.0};
constexpr double kDetectorNA = 1.0;
constexpr double kSourceRadius = 0.0;
constexpr double kSourceNA = 0.0;
constexpr int kVectorSize = 3;

static_assert(SEG_FILE_SIZE == 1024, "the message below names 1023 characters");
constexpr const char *kSegFileTooLong = "Segmentation file name too long (at most 1023 characters)";

// What each flag setting writes and says, by its flag.
struct FlagSetting {
  int flag;
  uint8_t SimConfig::*field;
  const char *notice_on;
  const char *notice_off;
};
constexpr FlagSetting kFlags[] = {
    {GEN_TWOPT, &SimConfig::gen_twopt, "\t!Config set 2pt flag\n", "\t!Config set no-2pt flag\n"},
    {SOURCE_MOVE, &SimConfig::source_move, "\t!Config set src move flag\n", "\t!Config set no-src move flag\n"},
    {DETECTOR_MOVE, &SimConfig::detector_move, "\t!Config set det move flag\n", "\t!Config set no-det move flag\n"},
    {EXITING_MOVE, &SimConfig::exiting_move, "\t!Config set exit move flag\n", "\t!Config set no-exit move flag\n"},
    {EXACT_EXIT_TIME, &SimConfig::exact_exit_time, "\t!Config set exit time flag\n", "\t!Config set exit bin flag\n"},
    {MATLAB_ORDER, &SimConfig::matlab_order, "\t!Config set matlab order flag\n", "\t!Config set C order flag\n"},
    {MIRROR, &SimConfig::mirror, "\t!Config set mirror BC flag\n", "\t!Config set no-mirror BC flag\n"},
};
constexpr const FlagSetting *flag_setting(int flag) {
  for (const FlagSetting &f : kFlags)
    if (f.flag == flag) return &f;
  return nullptr;
}

// The one index range of the process; each range overwrites it.
extern int32_t range_pair[2];
// The storage of a vector value.  One suffices: the productions of `pos` and `dir` copy
// it out as soon as it is made (they reduce without reading a token), so no
// two vectors are alive at once.
extern double vector_triple[kVectorSize];

// A value refused: under the converter's policy the run ends here; else the
// statement leaves the record as it was.
inline void reject(const char *message) { read_policy->report(ReadProblem::rejected, message); }

// The integer part, for counts; NaN and infinities fail the test too.
inline void set_count(int32_t &count, double v, const char *out_of_range) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return reject(out_of_range);
  count = static_cast<int32_t>(v);
}

inline Vec3 take_vector(const double *v) { return {v[0], v[1], v[2]}; }

inline void open_probe(double radius, double na) { cur_probe = {UNSET_POSITION, kNoDirection, radius, na}; }

}  // namespace effects

// The effect of production `number` on the values of its right side (rhs[0]
// is the first symbol's); it sets the left side's value in `result`, which
// arrives holding a copy of rhs[0].  One function per production, so that a
// driver that knows the production at compile time runs only its code.  An
// effect that can stop the parse returns Effect; the others return nothing.
template <int number>
inline auto effect([[maybe_unused]] const TokenValue *rhs, [[maybe_unused]] TokenValue &result) {
  using namespace effects;
  [[maybe_unused]] SimConfig &c = *cur_config;
  if constexpr (number == production::config_error) {  // config error: the report is made, nothing resumes
    std::exit(EXIT_FAILED);
  } else if constexpr (number == production::nphotons) {
    c.nphotons = rhs[1].ival;
  } else if constexpr (number == production::seed) {
    c.seed = rhs[1].ival;
  } else if constexpr (number == production::seg_file) {  // the text is the scanner's current token only until the next one is read
    if (std::strlen(rhs[1].sval) >= static_cast<size_t>(SEG_FILE_SIZE)) return reject(kSegFileTooLong);
    std::strncpy(c.seg_file, rhs[1].sval, SEG_FILE_SIZE);
  } else if constexpr (number == production::freq) {
    c.freq = rhs[1].dval;
  } else if constexpr (number == production::c0) {
    c.c0 = rhs[1].dval;
  } else if constexpr (number == production::start_time) {
    c.start_time = rhs[1].dval;
  } else if constexpr (number == production::gate_width) {
    c.gate_width = rhs[1].dval;
  } else if constexpr (number == production::ngates) {
    set_count(c.ngates, rhs[1].dval, "Number of gates out of range");
  } else if constexpr (number == production::image_x) {
    c.x_first = rhs[1].range[0], c.x_last = rhs[1].range[1];
  } else if constexpr (number == production::image_y) {
    c.y_first = rhs[1].range[0], c.y_last = rhs[1].range[1];
  } else if constexpr (number == production::image_z) {
    c.z_first = rhs[1].range[0], c.z_last = rhs[1].range[1];
  } else if constexpr (number == production::dx) {
    c.xstep = rhs[1].dval;
  } else if constexpr (number == production::dy) {
    c.ystep = rhs[1].dval;
  } else if constexpr (number == production::dz) {
    c.zstep = rhs[1].dval;
  } else if constexpr (number == production::nxvox) {
    set_count(c.nxvox, rhs[1].dval, "Voxel count out of range");
  } else if constexpr (number == production::nyvox) {
    set_count(c.nyvox, rhs[1].dval, "Voxel count out of range");
  } else if constexpr (number == production::nzvox) {
    set_count(c.nzvox, rhs[1].dval, "Voxel count out of range");
  } else if constexpr (grammar::is_flag_setting(number)) {
    constexpr const FlagSetting *setting = flag_setting(grammar::keyword_of(number));
    static_assert(setting != nullptr, "every flag of the grammar has its setting");
    const FlagSetting &flag = *setting;
    const int on = rhs[2].ival;
    read_policy->notice(on ? flag.notice_on : flag.notice_off);
    c.*flag.field = static_cast<uint8_t>(on);
  } else if constexpr (number == production::tissue_opened) {
    cur_tissue = {NOT_GIVEN, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN};
  } else if constexpr (number == production::tissue_closed) {
    if (cur_tissue.mus == NOT_GIVEN || cur_tissue.mua == NOT_GIVEN || cur_tissue.g == NOT_GIVEN ||
        cur_tissue.n == NOT_GIVEN) {
      if (!read_policy->report(ReadProblem::incomplete_tissue, "Incompletely initialized tissue type\n"))
        return Effect::abort_parse;
      return Effect::proceed;
    }
    add_tissue(cur_tissue.mus, cur_tissue.mua, cur_tissue.g, cur_tissue.n);
    return Effect::proceed;
  } else if constexpr (number == production::detector_opened) {
    open_probe(NOT_GIVEN, kDetectorNA);
  } else if constexpr (number == production::detector_closed) {
    if (const char *m = add_detector(cur_probe.pos, cur_probe.dir, cur_probe.radius, cur_probe.na)) reject(m);
    cur_probe.radius = NOT_GIVEN;
  } else if constexpr (number == production::source_opened) {
    open_probe(kSourceRadius, kSourceNA);
  } else if constexpr (number == production::source_closed) {
    if (const char *m = add_source(cur_probe.pos, cur_probe.dir, cur_probe.radius, cur_probe.na)) reject(m);
    cur_probe.radius = NOT_GIVEN;
  } else if constexpr (number == production::mus) {
    cur_tissue.mus = rhs[1].dval;
  } else if constexpr (number == production::mua) {
    cur_tissue.mua = rhs[1].dval;
  } else if constexpr (number == production::g) {
    cur_tissue.g = rhs[1].dval;
  } else if constexpr (number == production::n) {
    cur_tissue.n = rhs[1].dval;
  } else if constexpr (number == production::radius) {
    cur_probe.radius = rhs[1].dval;
  } else if constexpr (number == production::na) {
    cur_probe.na = rhs[1].dval;
  } else if constexpr (number == production::pos) {
    cur_probe.pos = take_vector(rhs[1].vec);
  } else if constexpr (number == production::dir) {
    cur_probe.dir = take_vector(rhs[1].vec);
  } else if constexpr (number == production::vector_value) {
    double *rvec = vector_triple;
    assert(rvec != NULL);  // GCOVR_EXCL_BR_LINE: a failing assert aborts; rvec is an array's address
    rvec[0] = rhs[1].dval;
    rvec[1] = rhs[2].dval;
    rvec[2] = rhs[3].dval;
    result.vec = rvec;
  } else if constexpr (number == production::index_range_value) {
    range_pair[0] = rhs[0].ival;
    range_pair[1] = rhs[1].ival;
    result.range = range_pair;
  } else if constexpr (number == production::boolean_value) {
    result.ival = rhs[0].ival != 0;
  } else if constexpr (number == production::real_number) {
    result.dval = rhs[0].dval;
  } else if constexpr (number == production::integer_number) {
    result.dval = rhs[0].ival;
  }
  // the others (a statement added, a property added to a block, ...): structure only
}

// Whether the effect of the production can stop the parse.
template <int number>
inline constexpr bool kEffectCanAbort = !std::is_void_v<decltype(effect<number>(nullptr, std::declval<TokenValue &>()))>;

// The effect with the result every driver tests.
template <int number>
Effect apply_effect(const TokenValue *rhs, TokenValue &result) {
  if constexpr (kEffectCanAbort<number>) {
    return effect<number>(rhs, result);
  } else {
    effect<number>(rhs, result);
    return Effect::proceed;
  }
}

// Applies production `number`, known only at run time: the table-driven
// driver's path, which holds it in line at its one reduction.
[[gnu::always_inline]] inline Effect apply_production(int number, const TokenValue *rhs, TokenValue &result) {
  switch (number) {
    case production::config_error: return apply_effect<production::config_error>(rhs, result);
    case production::nphotons: return apply_effect<production::nphotons>(rhs, result);
    case production::seed: return apply_effect<production::seed>(rhs, result);
    case production::seg_file: return apply_effect<production::seg_file>(rhs, result);
    case production::freq: return apply_effect<production::freq>(rhs, result);
    case production::c0: return apply_effect<production::c0>(rhs, result);
    case production::start_time: return apply_effect<production::start_time>(rhs, result);
    case production::gate_width: return apply_effect<production::gate_width>(rhs, result);
    case production::ngates: return apply_effect<production::ngates>(rhs, result);
    case production::image_x: return apply_effect<production::image_x>(rhs, result);
    case production::image_y: return apply_effect<production::image_y>(rhs, result);
    case production::image_z: return apply_effect<production::image_z>(rhs, result);
    case production::dx: return apply_effect<production::dx>(rhs, result);
    case production::dy: return apply_effect<production::dy>(rhs, result);
    case production::dz: return apply_effect<production::dz>(rhs, result);
    case production::nxvox: return apply_effect<production::nxvox>(rhs, result);
    case production::nyvox: return apply_effect<production::nyvox>(rhs, result);
    case production::nzvox: return apply_effect<production::nzvox>(rhs, result);
    case production::gen_twopt: return apply_effect<production::gen_twopt>(rhs, result);
    case production::source_move: return apply_effect<production::source_move>(rhs, result);
    case production::detector_move: return apply_effect<production::detector_move>(rhs, result);
    case production::exiting_move: return apply_effect<production::exiting_move>(rhs, result);
    case production::exact_exit_time: return apply_effect<production::exact_exit_time>(rhs, result);
    case production::matlab_order: return apply_effect<production::matlab_order>(rhs, result);
    case production::mirror: return apply_effect<production::mirror>(rhs, result);
    case production::tissue_opened: return apply_effect<production::tissue_opened>(rhs, result);
    case production::tissue_closed: return apply_effect<production::tissue_closed>(rhs, result);
    case production::detector_opened: return apply_effect<production::detector_opened>(rhs, result);
    case production::detector_closed: return apply_effect<production::detector_closed>(rhs, result);
    case production::source_opened: return apply_effect<production::source_opened>(rhs, result);
    case production::source_closed: return apply_effect<production::source_closed>(rhs, result);
    case production::mus: return apply_effect<production::mus>(rhs, result);
    case production::mua: return apply_effect<production::mua>(rhs, result);
    case production::g: return apply_effect<production::g>(rhs, result);
    case production::n: return apply_effect<production::n>(rhs, result);
    case production::radius: return apply_effect<production::radius>(rhs, result);
    case production::na: return apply_effect<production::na>(rhs, result);
    case production::pos: return apply_effect<production::pos>(rhs, result);
    case production::dir: return apply_effect<production::dir>(rhs, result);
    case production::vector_value: return apply_effect<production::vector_value>(rhs, result);
    case production::index_range_value: return apply_effect<production::index_range_value>(rhs, result);
    case production::boolean_value: return apply_effect<production::boolean_value>(rhs, result);
    case production::real_number: return apply_effect<production::real_number>(rhs, result);
    case production::integer_number: return apply_effect<production::integer_number>(rhs, result);
    default: return Effect::proceed;  // structure only
  }
}
