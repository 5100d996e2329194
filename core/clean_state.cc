/*
 * Puts the globals that a reading uses back to their starting values, under one lock for the whole
 * process. The lock is a member, so it is released only after the destructor's body has restored
 * the policies and streams.
 */
#include "core/clean_state.h"

#include "lang/accumulators.h"
#include "lang/actions.h"
#include "lang/reporting.h"
#include "lang/scan_position.h"
#include "model/check.h"
#include "model/report_streams.h"

namespace lumen {

namespace {

// Not recursive: a thread that holds one CleanReading must not make another.
std::mutex reading_lock;

void converter_state() {
  read_policy = &kConverterPolicy;
  check_policy = &kConverterChecks;
  scan_fatal_hook = nullptr;
  set_report_streams(nullptr, nullptr);
}

}  // namespace

CleanReading::CleanReading() : lock_(reading_lock) {
  scan_reset();
  cur_tissue = {};
  cur_probe = {};
  effects::range_pair[0] = effects::range_pair[1] = 0;
  for (double &v : effects::vector_triple) v = 0;
  converter_state();
}

CleanReading::~CleanReading() { converter_state(); }

}  // namespace lumen
