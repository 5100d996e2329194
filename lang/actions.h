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

// Productions 27 to 33, in order.
struct FlagSetting {
  uint8_t SimConfig::*field;
  const char *notice_on;
  const char *notice_off;
};
constexpr int kFirstFlagProduction = 27;
constexpr FlagSetting kFlags[] = {
    {&SimConfig::gen_twopt, "\t!Config set 2pt flag\n", "\t!Config set no-2pt flag\n"},
    {&SimConfig::source_move, "\t!Config set src move flag\n", "\t!Config set no-src move flag\n"},
    {&SimConfig::detector_move, "\t!Config set det move flag\n", "\t!Config set no-det move flag\n"},
    {&SimConfig::exiting_move, "\t!Config set exit move flag\n", "\t!Config set no-exit move flag\n"},
    {&SimConfig::exact_exit_time, "\t!Config set exit time flag\n", "\t!Config set exit bin flag\n"},
    {&SimConfig::matlab_order, "\t!Config set matlab order flag\n", "\t!Config set C order flag\n"},
    {&SimConfig::mirror, "\t!Config set mirror BC flag\n", "\t!Config set no-mirror BC flag\n"},
};

// The one index range of the process; each range overwrites it.
extern int32_t range_pair[2];
// The storage of a vector value.  One suffices: productions 49 and 50 copy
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
  if constexpr (number == 3) {  // config error: the report is made, nothing resumes
    std::exit(EXIT_FAILED);
  } else if constexpr (number == 9) {
    c.nphotons = rhs[1].ival;
  } else if constexpr (number == 10) {
    c.seed = rhs[1].ival;
  } else if constexpr (number == 11) {  // the text is the scanner's current token only until the next one is read
    if (std::strlen(rhs[1].sval) >= static_cast<size_t>(SEG_FILE_SIZE)) return reject(kSegFileTooLong);
    std::strncpy(c.seg_file, rhs[1].sval, SEG_FILE_SIZE);
  } else if constexpr (number == 12) {
    c.freq = rhs[1].dval;
  } else if constexpr (number == 13) {
    c.c0 = rhs[1].dval;
  } else if constexpr (number == 14) {
    c.start_time = rhs[1].dval;
  } else if constexpr (number == 15) {
    c.gate_width = rhs[1].dval;
  } else if constexpr (number == 16) {
    set_count(c.ngates, rhs[1].dval, "Number of gates out of range");
  } else if constexpr (number == 17) {
    c.x_first = rhs[1].range[0], c.x_last = rhs[1].range[1];
  } else if constexpr (number == 18) {
    c.y_first = rhs[1].range[0], c.y_last = rhs[1].range[1];
  } else if constexpr (number == 19) {
    c.z_first = rhs[1].range[0], c.z_last = rhs[1].range[1];
  } else if constexpr (number == 20) {
    c.xstep = rhs[1].dval;
  } else if constexpr (number == 21) {
    c.ystep = rhs[1].dval;
  } else if constexpr (number == 22) {
    c.zstep = rhs[1].dval;
  } else if constexpr (number == 23) {
    set_count(c.nxvox, rhs[1].dval, "Voxel count out of range");
  } else if constexpr (number == 24) {
    set_count(c.nyvox, rhs[1].dval, "Voxel count out of range");
  } else if constexpr (number == 25) {
    set_count(c.nzvox, rhs[1].dval, "Voxel count out of range");
  } else if constexpr (number >= kFirstFlagProduction && number < kFirstFlagProduction + static_cast<int>(std::size(kFlags))) {
    const FlagSetting &flag = kFlags[number - kFirstFlagProduction];
    const int on = rhs[2].ival;
    read_policy->notice(on ? flag.notice_on : flag.notice_off);
    c.*flag.field = static_cast<uint8_t>(on);
  } else if constexpr (number == 34) {
    cur_tissue = {NOT_GIVEN, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN};
  } else if constexpr (number == 36) {
    if (cur_tissue.mus == NOT_GIVEN || cur_tissue.mua == NOT_GIVEN || cur_tissue.g == NOT_GIVEN ||
        cur_tissue.n == NOT_GIVEN) {
      if (!read_policy->report(ReadProblem::incomplete_tissue, "Incompletely initialized tissue type\n"))
        return Effect::abort_parse;
      return Effect::proceed;
    }
    add_tissue(cur_tissue.mus, cur_tissue.mua, cur_tissue.g, cur_tissue.n);
    return Effect::proceed;
  } else if constexpr (number == 37) {
    open_probe(NOT_GIVEN, kDetectorNA);
  } else if constexpr (number == 39) {
    if (const char *m = add_detector(cur_probe.pos, cur_probe.dir, cur_probe.radius, cur_probe.na)) reject(m);
    cur_probe.radius = NOT_GIVEN;
  } else if constexpr (number == 40) {
    open_probe(kSourceRadius, kSourceNA);
  } else if constexpr (number == 42) {
    if (const char *m = add_source(cur_probe.pos, cur_probe.dir, cur_probe.radius, cur_probe.na)) reject(m);
    cur_probe.radius = NOT_GIVEN;
  } else if constexpr (number == 43) {
    cur_tissue.mus = rhs[1].dval;
  } else if constexpr (number == 44) {
    cur_tissue.mua = rhs[1].dval;
  } else if constexpr (number == 45) {
    cur_tissue.g = rhs[1].dval;
  } else if constexpr (number == 46) {
    cur_tissue.n = rhs[1].dval;
  } else if constexpr (number == 47) {
    cur_probe.radius = rhs[1].dval;
  } else if constexpr (number == 48) {
    cur_probe.na = rhs[1].dval;
  } else if constexpr (number == 49) {
    cur_probe.pos = take_vector(rhs[1].vec);
  } else if constexpr (number == 50) {
    cur_probe.dir = take_vector(rhs[1].vec);
  } else if constexpr (number == 51) {
    double *rvec = vector_triple;
    assert(rvec != NULL);  // GCOVR_EXCL_BR_LINE: a failing assert aborts; rvec is an array's address
    rvec[0] = rhs[1].dval;
    rvec[1] = rhs[2].dval;
    rvec[2] = rhs[3].dval;
    result.vec = rvec;
  } else if constexpr (number == 52) {
    range_pair[0] = rhs[0].ival;
    range_pair[1] = rhs[1].ival;
    result.range = range_pair;
  } else if constexpr (number == 53) {
    result.ival = rhs[0].ival != 0;
  } else if constexpr (number == 54) {
    result.dval = rhs[0].dval;
  } else if constexpr (number == 55) {
    result.dval = rhs[0].ival;
  }
  // 1, 2, 4 to 8, 26, 35, 38, 41: structure only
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
    case 3: return apply_effect<3>(rhs, result);
    case 9: return apply_effect<9>(rhs, result);
    case 10: return apply_effect<10>(rhs, result);
    case 11: return apply_effect<11>(rhs, result);
    case 12: return apply_effect<12>(rhs, result);
    case 13: return apply_effect<13>(rhs, result);
    case 14: return apply_effect<14>(rhs, result);
    case 15: return apply_effect<15>(rhs, result);
    case 16: return apply_effect<16>(rhs, result);
    case 17: return apply_effect<17>(rhs, result);
    case 18: return apply_effect<18>(rhs, result);
    case 19: return apply_effect<19>(rhs, result);
    case 20: return apply_effect<20>(rhs, result);
    case 21: return apply_effect<21>(rhs, result);
    case 22: return apply_effect<22>(rhs, result);
    case 23: return apply_effect<23>(rhs, result);
    case 24: return apply_effect<24>(rhs, result);
    case 25: return apply_effect<25>(rhs, result);
    case 27: return apply_effect<27>(rhs, result);
    case 28: return apply_effect<28>(rhs, result);
    case 29: return apply_effect<29>(rhs, result);
    case 30: return apply_effect<30>(rhs, result);
    case 31: return apply_effect<31>(rhs, result);
    case 32: return apply_effect<32>(rhs, result);
    case 33: return apply_effect<33>(rhs, result);
    case 34: return apply_effect<34>(rhs, result);
    case 36: return apply_effect<36>(rhs, result);
    case 37: return apply_effect<37>(rhs, result);
    case 39: return apply_effect<39>(rhs, result);
    case 40: return apply_effect<40>(rhs, result);
    case 42: return apply_effect<42>(rhs, result);
    case 43: return apply_effect<43>(rhs, result);
    case 44: return apply_effect<44>(rhs, result);
    case 45: return apply_effect<45>(rhs, result);
    case 46: return apply_effect<46>(rhs, result);
    case 47: return apply_effect<47>(rhs, result);
    case 48: return apply_effect<48>(rhs, result);
    case 49: return apply_effect<49>(rhs, result);
    case 50: return apply_effect<50>(rhs, result);
    case 51: return apply_effect<51>(rhs, result);
    case 52: return apply_effect<52>(rhs, result);
    case 53: return apply_effect<53>(rhs, result);
    case 54: return apply_effect<54>(rhs, result);
    case 55: return apply_effect<55>(rhs, result);
    default: return Effect::proceed;  // 1, 2, 4 to 8, 26, 35, 38, 41: structure only
  }
}
