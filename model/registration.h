// Appending tissue types, sources and detectors to the record that
// cur_config designates.
#pragma once

#include "model/sim_config.h"

// A source or detector block opens with this position; all three
// coordinates still at it means the block never gave one.
inline constexpr double UNSET_COORDINATE = -998.0;
inline constexpr Vec3 UNSET_POSITION{UNSET_COORDINATE, UNSET_COORDINATE, UNSET_COORDINATE};

inline bool position_unset(const Vec3 &p) {
  return p.x == UNSET_COORDINATE && p.y == UNSET_COORDINATE && p.z == UNSET_COORDINATE;
}

// Counts the tissue type and stores it in slot ntissue when there is one;
// a type beyond the tables is counted only, so that validation rejects it.
void add_tissue(double mus, double mua, double g, double n);

// Check the values, normalise the direction and append the entry.
// Result: nullptr when the entry was registered; otherwise the rejection
// message, unchanged, for the caller to report (the caller ends the run).
const char *add_detector(const Vec3 &pos, const Vec3 &dir, double radius, double na);
const char *add_source(const Vec3 &pos, const Vec3 &dir, double radius, double na);
